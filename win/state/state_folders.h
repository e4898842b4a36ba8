// The folders the state file may live in on Windows: the user's roaming application-data folder
// (through the shell's known-folder call) and the host program's own path.
#pragma once

#include <string>

namespace kdw {

// The roaming application-data folder of the current user, or "" when it cannot be had: a
// system without SHGetKnownFolderPath, a failing call, or a path the ANSI code page cannot spell.
std::string RoamingAppDataFolder();

// The full path of the host program's executable file.
std::string HostProgramPath();

}  // namespace kdw
