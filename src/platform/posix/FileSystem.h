#pragma once

#include <string>
#include <string_view>
#include <vector>

// The file-system calls the core needs (folder and file tests, absolute
// paths, folder creation, safe whole-file replacement), on POSIX. Paths are
// byte strings; no conversion is made.
namespace zuvo::fs {

// True when path names an existing folder (links followed).
bool folderexists(const std::string& path);
// True when path names an existing file that is not a folder (links followed).
bool fileexists(const std::string& path);
// The full path of path, resolved against the current folder, with "." and
// ".." steps and doubled separators taken out. Links are not resolved.
std::string GetAbsolutePathName(const std::string& path);
// True when an existing file has no write bit at all (what chmod a-w gives).
bool isReadOnly(const std::string& path);
// Creates one folder; true when it was made.
bool makeFolder(const std::string& path);
// Creates every missing folder along path, first level first; the root "/"
// stands for the drive. False when a level cannot be created.
bool MakeFolders(const std::string& path);
// True when path names a regular file (links followed): the one test of
// "an ordinary file".
bool isRegularFile(const std::string& path);
// The names of the regular files (links followed) in folder, in the order the
// folder lists them. An unreadable folder gives what could be read.
std::vector<std::string> regularFilesIn(const std::string& folder);
// Removes one file; false with errno on failure.
bool removeFile(const std::string& path);
// Opens a regular file for reading, without ever waiting in open() (a pipe,
// a device, a folder are refused); -1 with errno on failure.
int openRegularFile(const std::string& path);
// Reads a whole regular file; false when it is none, or cannot be opened or
// read.
bool readFile(const std::string& path, std::string& out);
// Replaces the content of path with data so that a failure half-way never
// destroys what was there: the data goes to a temp file of a short name in
// the same folder, synced, which is then renamed over the old file (keeping
// its mode; a link is followed to its target), and the folder is synced.
// Temp files that killed saves left there go first. Only where the folder
// refuses new files is an existing file written in place, whole. Anything
// but a regular file is left alone. False on any failure (errno tells).
bool replaceFile(const std::string& path, std::string_view data);

// The folder part of a path (before its last "/"), and the name part (after it).
std::string folderOf(const std::string& path);
std::string nameOf(const std::string& path);

} // namespace zuvo::fs
