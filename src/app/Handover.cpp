/*
 * Packs a Handover into one byte string, unpacks it, and names the instance socket. encodeHandover
 * writes through putSize and putText what decodeHandover reads through a Reader, whose position
 * moves past each field, so both must keep the same order of fields.
 */
#include "app/Handover.h"

#include <cstdint>
#include <cstdio>

namespace zuvo {

namespace {

constexpr char kTag[] = "ZVH1";

// Lowest byte first, whatever the machine's own byte order: 258 goes out as 2, 1, 0, 0.
void putSize(std::string& out, uint64_t n) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xFF);
}

void putText(std::string& out, const std::string& text) {
    putSize(out, text.size());
    out += text;
}

struct Reader {
    const std::string& bytes;
    size_t at = 0;
    bool size(uint32_t& n) {
        // The position never passes the end of the bytes, so this subtraction cannot wrap.
        if (bytes.size() - at < 4)
            return false;
        n = 0;
        for (int i = 0; i < 4; ++i)
            n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        at += 4;
        return true;
    }
    bool text(std::string& out) {
        uint32_t n = 0;
        if (!size(n) || bytes.size() - at < n)
            return false;
        out.assign(bytes, at, n);
        at += n;
        return true;
    }
};

// FNV-1a, 64 bits: the same name from every build of Zuvo.
uint64_t fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

std::vector<std::string> Handover::resolved() const {
    std::vector<std::string> out;
    for (const std::string& entry : entries) {
        // With the folder "/music", "a.mp3" becomes "/music/a.mp3"; with an empty folder it stays
        // relative, since "/a.mp3" would name a file at the root.
        const bool relative = !entry.empty() && entry[0] != '/' &&
                              entry.find("://") == std::string::npos && !folder.empty();
        out.push_back(relative ? folder + "/" + entry : entry);
    }
    return out;
}

std::string encodeHandover(const Handover& handover) {
    std::string out(kTag);
    out += handover.enqueue ? '\1' : '\0';
    putText(out, handover.folder);
    putSize(out, handover.entries.size());
    for (const std::string& entry : handover.entries)
        putText(out, entry);
    return out;
}

std::optional<Handover> decodeHandover(const std::string& bytes) {
    // sizeof counts the closing NUL, which the message lacks: the tag fills bytes 0 to 3, the
    // enqueue byte is at 4 and the Reader starts at 5.
    const size_t tag = sizeof kTag - 1;
    if (bytes.size() < tag + 1 || bytes.compare(0, tag, kTag) != 0)
        return std::nullopt;
    Handover h;
    if (bytes[tag] != '\0' && bytes[tag] != '\1')
        return std::nullopt;
    h.enqueue = bytes[tag] == '\1';
    Reader r{bytes, tag + 1};
    uint32_t count = 0;
    if (!r.text(h.folder) || !r.size(count))
        return std::nullopt;
    for (uint32_t i = 0; i < count; ++i) {
        std::string entry;
        if (!r.text(entry))
            return std::nullopt;
        h.entries.push_back(std::move(entry));
    }
    if (r.at != bytes.size())
        return std::nullopt;
    return h;
}

std::string instanceSocketPath(const std::string& iniPath, const char* runtimeDir) {
    if (!runtimeDir || runtimeDir[0] != '/')
        return {};
    // The name has 22 characters, "/zuvo-" and 16 hex digits, so it fits with its NUL.
    char name[32];
    std::snprintf(name, sizeof name, "/zuvo-%016llx",
                  static_cast<unsigned long long>(fnv1a(iniPath)));
    return runtimeDir + std::string(name);
}

} // namespace zuvo
