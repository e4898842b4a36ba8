// Download addresses: the split of "host/path" into host, remote path and file name, the
// credentials a version reply may put in front of it, and the check of the local file name
// before anything is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kdw {

struct FtpUrl {
    std::string HostName;    // everything before the first "/", less a ":port" at its end
    std::optional<uint16_t> Port;  // the ":port" after the host, when there is one
    std::string RemotePath;  // from that "/" to the end, sent unchanged after "RETR "
    std::string FileName;    // the part of RemotePath after its last "/"
};

// No value when the text holds no "/", or the host ends in ":" with no port number of 1 to 65535.
std::optional<FtpUrl> SplitFtpUrl(std::string_view url);
// The warning for a text that SplitFtpUrl refuses.
std::string InvalidFtpUrlText(std::string_view url);

struct FtpLogon {
    std::string Url;  // without the credentials
    std::string UserName;
    std::string Password;
};

// The credentials of a version reply's download address: "user:password@host/path" logs on
// with them ("secret@host/path": empty user, the whole part as password); an address without
// an at sign logs on as "anonymous" with the given password.
FtpLogon SplitUrlCredentials(std::string_view url, std::string_view anonymousPassword);

// The message that refuses a file name which IsUsableFileName refuses: it could leave the
// application directory, name a device, or hold a control character (a NUL would make the
// part file the final file); or a name that LoadsAsCodeBesideProgram refuses: beside the host
// program `hostExecutable` (its file name without folder) Windows could load it as part of
// the program. No value for a usable name.
std::optional<std::string> LocalFileNameProblem(std::string_view fileName, std::string_view hostExecutable);

}  // namespace kdw
