// Renaming by handle with SetFileInformationByHandle, looked up in kernel32 when it is needed:
// Windows before Vista lacks it, and the DLL must still load there. The build targets Windows
// XP, so the declarations of Vista's file information classes are asked for here alone.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include "win/files/rename_open_file.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace kdw {

namespace {

using SetFileInformationByHandleFunction = BOOL(WINAPI*)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

SetFileInformationByHandleFunction SetInformation() {
    static const auto function = reinterpret_cast<SetFileInformationByHandleFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetFileInformationByHandle")));
    return function;
}

}  // namespace

OpenFileRename RenameOpenFile(HANDLE file, const std::string& to) {
    const SetFileInformationByHandleFunction setInformation = SetInformation();
    if (!setInformation) return OpenFileRename::Unsupported;
    const int length = MultiByteToWideChar(CP_ACP, 0, to.c_str(), static_cast<int>(to.size()), nullptr, 0);
    if (length <= 0 && !to.empty()) return OpenFileRename::Failed;
    // FILE_RENAME_INFO ends in the name; the name's terminating NUL is counted in the block.
    const size_t nameBytes = static_cast<size_t>(length) * sizeof(WCHAR);
    std::vector<std::byte> block(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(WCHAR));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(block.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    MultiByteToWideChar(CP_ACP, 0, to.c_str(), static_cast<int>(to.size()), info->FileName, length);
    return setInformation(file, FileRenameInfo, info, static_cast<DWORD>(block.size())) ? OpenFileRename::Renamed
                                                                                      : OpenFileRename::Failed;
}

}  // namespace kdw
