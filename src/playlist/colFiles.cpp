/*
 * Keeps the playlist as an ordered vector of owned entries, addressed by 16-bit positions from 0.
 * The methods that take a position check it through exists() and answer a bad one with null or
 * false, leaving the list unchanged. Command line arguments are expanded first and then appended
 * like other entries.
 */
#include "playlist/colFiles.h"

#include "platform/posix/FileSystem.h"
#include "playlist/MediaUrl.h"
#include "playlist/PlaylistFiles.h"

#include <algorithm>
#include <iterator>

namespace zuvo {

bool colFiles::exists(int16_t index) const {
    return index >= 0 && index <= MaxPosition && index < Count();
}

clsFile* colFiles::Add(const std::string& sFile, int16_t index) {
    return Add(std::string(sFile), index);
}

clsFile* colFiles::Add(std::string&& sFile, int16_t index) {
    // A negative index appends. Otherwise the position must already be taken, so an index equal to
    // the count is refused; with entries a and b, index 1 inserts between them.
    if (index >= 0 && !exists(index))
        return nullptr;
    auto entry = std::make_unique<clsFile>();
    entry->sFile = std::move(sFile);
    // Fetched before the move, which leaves entry null. The list owns the object, so the pointer
    // ends with its entry.
    clsFile* raw = entry.get();
    if (index < 0)
        m_items.push_back(std::move(entry));
    else
        m_items.insert(m_items.begin() + index, std::move(entry));
    return raw;
}

clsFile* colFiles::Item(int16_t index) const {
    return exists(index) ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

bool colFiles::Remove(int16_t index) {
    if (!exists(index))
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

bool colFiles::SwapItem(int16_t index1, int16_t index2) {
    if (!exists(index1) || !exists(index2))
        return false;
    // Swaps the paths, not the objects: a pointer got from Item keeps its position and sees the
    // other path.
    if (index1 != index2)
        m_items[static_cast<size_t>(index1)]->sFile.swap(
            m_items[static_cast<size_t>(index2)]->sFile);
    return true;
}

void colFiles::appendAll(std::vector<std::unique_ptr<clsFile>>&& entries) {
    // Null pointers are dropped first, since SwapItem uses the stored pointers without a test.
    entries.erase(std::remove(entries.begin(), entries.end(), nullptr), entries.end());
    if (m_items.empty()) {
        m_items = std::move(entries);
        return;
    }
    m_items.insert(m_items.end(), std::make_move_iterator(entries.begin()),
                   std::make_move_iterator(entries.end()));
}

void colFiles::Clear() {
    m_items.clear();
}

// URLs are passed on unchanged, while other arguments are made absolute before the playlist test.
void colFiles::TakeCmdLine(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        // An empty argument names no file; it would only become the current folder.
        if (arg.empty())
            continue;
        // A playlist file (M3U, PLS, XSPF) stands for its entries.
        for (const std::string& entry :
             expandPlaylistFiles({isUrl(arg) ? arg : fs::GetAbsolutePathName(arg)}))
            Add(entry, -1);
    }
}

} // namespace zuvo
