// The check of file names from outside.
#include "files/file_names.h"

#include <array>

#include "common/text.h"

namespace kdw {

namespace {

// Judges a file name by the name Windows would really open, from its text alone and without
// touching the disk. The usable-name check refuses bad endings and characters first, then leaves
// device names to NamesDevice. The code-loading check and the display form work on their own and
// need no earlier check.
bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The digits Windows accepts after COM and LPT: 1 to 9, and the superscripts of code page 1252.
bool IsPortDigit(unsigned char c) { return (c >= '1' && c <= '9') || c == 0xB9 || c == 0xB2 || c == 0xB3; }

}  // namespace

bool NamesDevice(std::string_view name) {
    // Cutting at the first dot and then dropping blanks turns "com1 .tar.gz" into "COM1", which
    // the tests below match.
    std::string base = UpperCase(name.substr(0, name.find('.')));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    static constexpr std::array<const char*, 6> kFixed{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kFixed)
        if (base == device) return true;
    // Exactly four characters, so "COM" and "COM10" are no devices; the size test also keeps
    // base[3] in range.
    return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
           IsPortDigit(static_cast<unsigned char>(base[3]));
}

bool IsUsableFileName(std::string_view name) {
    if (name.empty() || name.back() == ' ' || name.back() == '.') return false;
    for (char c : name)
        if (IsControl(static_cast<unsigned char>(c)) || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return false;
    return !NamesDevice(name);
}

bool LoadsAsCodeBesideProgram(std::string_view name, std::string_view hostExecutable) {
    // Windows opens "X.DLL. " as "X.DLL": what counts is the name it would open.
    const auto opened = [](std::string_view n) {
        while (!n.empty() && (n.back() == '.' || n.back() == ' ')) n.remove_suffix(1);
        return UpperCase(n);
    };
    const std::string upper = opened(name);
    if (upper.empty()) return false;
    if (!hostExecutable.empty() && upper == opened(hostExecutable)) return true;
    // Compared with the end of the name: "app.exe.local" matches, while "other.exe" counts only
    // when it is the host.
    static constexpr std::array<std::string_view, 10> kLoadedEndings{
        ".DLL", ".OCX", ".CPL", ".DRV", ".SYS", ".AX", ".SCR", ".EXE.LOCAL", ".MANIFEST", ".CONFIG"};
    for (std::string_view ending : kLoadedEndings)
        if (upper.ends_with(ending)) return true;
    return false;
}

std::string ShownFileName(std::string_view name) {
    std::string shown(name);
    // Replaced byte for byte, so the length stays; bytes from 0x80 up pass unchanged.
    for (char& c : shown)
        if (IsControl(static_cast<unsigned char>(c))) c = '?';
    return shown;
}

}  // namespace kdw
