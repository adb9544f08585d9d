#pragma once

#include "playlist/clsFile.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zuvo {

// The playlist: an ordered collection of entries addressed by 16-bit signed
// positions, the width of the list-box indices that mirror it. Positions are
// turned into position + 1 in 16-bit arithmetic, so 32766 is the largest one
// accepted. A position that names no entry is refused: Item answers nullptr,
// Add answers nullptr and inserts nothing, Remove and SwapItem change nothing
// and answer false. The list is never left half-changed.
class colFiles {
public:
    static constexpr int16_t MaxPosition = 32766;

    // Appends when index < 0, else inserts before the entry at index.
    clsFile* Add(const std::string& sFile, int16_t index = -1);
    // The same, taking the path over.
    clsFile* Add(std::string&& sFile, int16_t index = -1);
    // The entry itself, not a copy: writing its sFile changes the playlist.
    clsFile* Item(int16_t index) const;
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    bool Remove(int16_t index);
    // Exchanges the paths of two entries; the entry objects stay in place.
    bool SwapItem(int16_t index1, int16_t index2);
    void Clear();
    // Appends one entry per command-line argument, each made absolute against
    // the current folder (a URL stays as it stands), in order, with no
    // existence test. A playlist file of another player (M3U, PLS, XSPF)
    // gives its entries instead, in order (expandPlaylistFiles).
    void TakeCmdLine(const std::vector<std::string>& args);

    // Enumeration from position 0 upwards (NewEnum).
    class Iterator {
    public:
        using Inner = std::vector<std::unique_ptr<clsFile>>::const_iterator;
        explicit Iterator(Inner it) : m_it(it) {}
        clsFile& operator*() const { return **m_it; }
        clsFile* operator->() const { return m_it->get(); }
        Iterator& operator++() {
            ++m_it;
            return *this;
        }
        bool operator==(const Iterator& o) const { return m_it == o.m_it; }

    private:
        Inner m_it;
    };
    Iterator begin() const { return Iterator(m_items.begin()); }
    Iterator end() const { return Iterator(m_items.end()); }

    // Appends the entries in their order, passing over empty places.
    void appendAll(std::vector<std::unique_ptr<clsFile>>&& entries);

private:
    bool exists(int16_t index) const;

    std::vector<std::unique_ptr<clsFile>> m_items;
};

} // namespace zuvo
