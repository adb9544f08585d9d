#include "platform/mpv/MpvFormatCheck.h"

#include "platform/mpv/MpvLibrary.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mpv/client.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#ifndef ZUVO_LIBAVFORMAT_SONAME
#define ZUVO_LIBAVFORMAT_SONAME "libavformat.so.59"
#endif

namespace zuvo::mpvformat {

namespace {

// mpv 0.35's detection (demux/demux_lavf.c, demux_mf.c, demux_mkv.c).
// The probe's first size (STREAM_BUFFER_SIZE) and its largest (PROBE_BUF_SIZE).
constexpr int kFirstProbeSize = 2048;
constexpr int kLastProbeSize = 10 * 1024 * 1024;
// The lowest score at which mpv takes a format: 26 for any
// (AVPROBE_SCORE_MAX / 4 + 1), 24 for MP3 at the last size.
constexpr int kLowestAcceptedScore = 24;
// Matroska's EBML header, where mpv's own demuxer looks for it.
constexpr unsigned char kEbmlMagic[] = {0x1a, 0x45, 0xdf, 0xa3};
// The extensions for which mpv's picture demuxer takes a file in its second
// round, whatever its bytes.
constexpr const char* kPictureExtensions[] = {
    "bmp", "dpx",    "j2c", "j2k", "jp2", "jpc", "jpeg", "jpg",  "jps",    "jls",   "thm",  "db",
    "pcd", "pfm",    "phm", "hdr", "pcx", "png", "pns",  "ptx",  "tga",    "tif",   "tiff", "sgi",
    "sun", "ras",    "rs",  "ra",  "im1", "im8", "im24", "im32", "sunras", "xbm",   "pam",  "pbm",
    "pgm", "pgmyuv", "ppm", "pnm", "gif", "pix", "exr",  "pic",  "qoi",    "xface", "xwd"};

using ProbeFn = const AVInputFormat* (*)(const AVProbeData*, int, int*);

// The probe of the libavformat that libmpv loaded; null until libmpv is
// loaded, and for versions these rules were not written for. Set and read on
// the thread that calls available(); check() runs after it answered true.
ProbeFn g_probe = nullptr;
bool g_judged = false;

ProbeFn bindProbe() {
    if (mpv_client_api_version() != MPV_MAKE_VERSION(2, 0))
        return nullptr;
    // The library libmpv loaded, never a second copy of another version.
    void* lib = ::dlopen(ZUVO_LIBAVFORMAT_SONAME, RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        return nullptr;
    auto version = reinterpret_cast<unsigned (*)()>(::dlsym(lib, "avformat_version"));
    auto probe = reinterpret_cast<ProbeFn>(::dlsym(lib, "av_probe_input_format3"));
    // The handle stays open: libmpv holds the library for the process anyway.
    if (!version || !probe || (version() >> 16) != 59)
        return nullptr;
    return probe;
}

bool pictureExtension(const std::string& path) {
    // mpv's picture demuxer takes whatever follows the last dot of the path.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    const char* ext = path.c_str() + dot + 1;
    return std::any_of(std::begin(kPictureExtensions), std::end(kPictureExtensions),
                       [ext](const char* e) { return ::strcasecmp(ext, e) == 0; });
}

class File {
public:
    explicit File(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
    ~File() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Only a regular file reads as mpv's file stream reads it.
    bool regular() const {
        struct stat st {};
        return m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode);
    }
    // Reads until `to` bytes are in `buffer` or the file ends; the bytes read
    // so far, or -1 on an error.
    int fill(std::vector<unsigned char>& buffer, int have, int to) {
        while (have < to) {
            const ssize_t n = ::pread(m_fd, buffer.data() + have, size_t(to - have), have);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return -1;
            if (n == 0)
                break;
            have += int(n);
        }
        return have;
    }

private:
    int m_fd;
};

} // namespace

bool available() {
    if (!g_judged && mpvLibraryLoaded()) {
        g_probe = bindProbe();
        g_judged = true;
    }
    return g_probe != nullptr;
}

Verdict check(const std::string& path, const std::atomic<bool>& cancelled) {
    const ProbeFn probe = g_probe;
    if (!probe || pictureExtension(path))
        return Verdict::MayOpen;
    File file(path);
    if (!file.regular())
        return Verdict::MayOpen;
    // The bytes past those read stay zero, as in mpv's probe buffer.
    std::vector<unsigned char> buffer;
    int have = 0;
    bool ended = false;
    for (bool first = true;; first = false) {
        if (cancelled.load(std::memory_order_relaxed))
            return Verdict::Cancelled;
        const int want = std::clamp(have * 2, kFirstProbeSize, kLastProbeSize);
        int got = have;
        if (!ended) {
            buffer.resize(size_t(want) + AV_INPUT_BUFFER_PADDING_SIZE);
            got = file.fill(buffer, have, want);
            if (got < 0)
                return Verdict::MayOpen;
            ended = got < want;
        }
        // mpv probes the last size twice; the same bytes give the same answer.
        if (!first && got <= have)
            return Verdict::Refused;
        have = got;
        if (first && have >= int(sizeof kEbmlMagic) &&
            std::memcmp(buffer.data(), kEbmlMagic, sizeof kEbmlMagic) == 0)
            return Verdict::MayOpen;
        AVProbeData data{};
        data.filename = path.c_str();
        data.buf = buffer.data();
        data.buf_size = have;
        int score = 0;
        // The best score, also where two formats share it and none is named.
        probe(&data, have > 0, &score);
        if (score >= kLowestAcceptedScore)
            return Verdict::MayOpen;
        if (have >= kLastProbeSize)
            return Verdict::Refused;
    }
}

} // namespace zuvo::mpvformat
