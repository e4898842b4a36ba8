// Renaming a file through the handle it is open under, so that no other file can take its
// place between a check of its bytes and the move to its final name.
#pragma once

#include <windows.h>

#include <string>

namespace kdw {

enum class OpenFileRename {
    Renamed,
    Failed,       // GetLastError says why
    Unsupported,  // the system has no rename by handle (before Windows Vista)
};

// Gives the file open under `file` the name `to` (a full path in the ANSI code page), replacing
// a file of that name. `file` must have been opened with DELETE access; it stays open.
OpenFileRename RenameOpenFile(HANDLE file, const std::string& to);

}  // namespace kdw
