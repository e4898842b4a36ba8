// Whether a text from outside can be one file name in a directory on Windows: the one check
// behind the download's local file name and the state file's name, and whether a file of that
// name beside the host program could be loaded as part of it.
#pragma once

#include <string>
#include <string_view>

namespace kdw {

// True when Windows opens a device rather than a file for this name, whatever extension or
// trailing blanks follow: CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-COM9 and LPT1-LPT9, the
// last two also with the superscript digits 1, 2 and 3 of the ANSI code page (bytes B9, B2,
// B3), which Windows counts as digits there. Letters in any case.
bool NamesDevice(std::string_view name);

// True when `name` can be used as it is as one file name inside a directory: not empty; no
// control character (bytes 0-31 and 127: a NUL would end the name early where the system
// reads it); none of \ / : * ? " < > | (separators, drive and stream colons, wildcards); no
// trailing blank or dot (Windows drops them, so "." and ".." are refused too); no device name.
bool IsUsableFileName(std::string_view name);

// True when Windows may load a file of this name from the host program's folder as code or
// as the program's own settings: libraries, controls, control panel items, drivers, filters,
// screen savers (.dll .ocx .cpl .drv .sys .ax .scr), the redirection and settings files
// (.exe.local .manifest .config), and the program's own executable `hostExecutable` (a file
// name without folder). Letters in any case; trailing dots and blanks, which Windows drops,
// are dropped first.
bool LoadsAsCodeBesideProgram(std::string_view name, std::string_view hostExecutable);

// The name as a message may show it: control characters become '?', so that a NUL does not
// cut the message short and a line break does not break it.
std::string ShownFileName(std::string_view name);

}  // namespace kdw
