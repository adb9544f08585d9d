#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zuvo {

// What a later start hands to the Zuvo already running with the same
// settings: its entries, already resolved (absolute paths, URLs as given),
// whether they are only to be enqueued, and the folder it was started in.
struct Handover {
    bool enqueue = false;
    std::string folder;
    std::vector<std::string> entries;

    // The entries as paths of the receiver: one still relative (not
    // beginning with "/", and no URL) is taken against the sender's folder.
    std::vector<std::string> resolved() const;

    bool operator==(const Handover&) const = default;
};

// The message on the instance socket: a tag, then each field with its
// length, so any bytes of a path (line breaks included) travel unchanged.
std::string encodeHandover(const Handover& handover);
// Nothing when the bytes are not one whole message.
std::optional<Handover> decodeHandover(const std::string& bytes);
// The one byte the running instance answers once it has taken a message.
inline constexpr char kHandoverTaken = '\x06';

// Where the instance of a settings file listens: a socket in the user's
// runtime folder ($XDG_RUNTIME_DIR), named after the settings path, so a
// portable copy and the installed one (different settings) stay apart.
// Empty when there is no runtime folder.
std::string instanceSocketPath(const std::string& iniPath, const char* runtimeDir);

} // namespace zuvo
