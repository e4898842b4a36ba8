// The rule for the name of the socket library file that the binding loads.
#pragma once

#include <string>
#include <string_view>

namespace kdw {

inline constexpr const char* kDefaultWinsockDll = "WSOCK32.DLL";

// The stored form of a new library name: ".DLL" appended when the file name has no extension;
// an empty name stays empty (the default is used when loading).
std::string NormalizeWinsockDllName(std::string_view name);

// File names compare without regard to letter case.
bool SameDllName(std::string_view a, std::string_view b);

}  // namespace kdw
