// Splitting download addresses and checking the local file name.
#include "ftp/ftp_url.h"

#include "common/format.h"
#include "common/text.h"
#include "files/file_names.h"
#include "ftp/ftp_texts.h"

namespace kdw {

namespace {

// Takes a download address apart with plain text searches and checks the file name it yields.
// Credentials have to come off through SplitUrlCredentials before SplitFtpUrl runs: in
// "user:pw@host/f" the latter would take "pw@host" for a port and refuse the address. The name it
// returns is unchecked until LocalFileNameProblem has passed it.
constexpr const char* kAnonymous = "anonymous";

}  // namespace

std::optional<FtpUrl> SplitFtpUrl(std::string_view url) {
    const size_t slash = url.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    FtpUrl u;
    u.HostName = std::string(url.substr(0, slash));
    if (const size_t colon = u.HostName.rfind(':'); colon != std::string::npos) {
        const std::string port = u.HostName.substr(colon + 1);
        // Digits only and at most five of them, so std::stoul cannot throw; 99999 still gets
        // through here and falls to the range check.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        const unsigned long number = std::stoul(port);
        if (number == 0 || number > 65535) return std::nullopt;
        u.Port = static_cast<uint16_t>(number);
        u.HostName.erase(colon);
    }
    u.RemotePath = std::string(url.substr(slash));
    // RemotePath starts with "/", so rfind always finds one; "host/dir/" gives an empty name.
    u.FileName = u.RemotePath.substr(u.RemotePath.rfind('/') + 1);
    return u;
}

std::string InvalidFtpUrlText(std::string_view url) { return Format(ftp_text::kInvalidUrl, {UpperCase(url)}); }

FtpLogon SplitUrlCredentials(std::string_view url, std::string_view anonymousPassword) {
    // The first at sign ends the credentials; a later one stays in Url.
    const size_t at = url.find('@');
    if (at == std::string_view::npos) return {std::string(url), kAnonymous, std::string(anonymousPassword)};
    const std::string_view credentials = url.substr(0, at);
    FtpLogon logon{std::string(url.substr(at + 1)), "", ""};
    const size_t colon = credentials.find(':');
    if (colon == std::string_view::npos) {
        logon.Password = std::string(credentials);
    } else {
        logon.UserName = std::string(credentials.substr(0, colon));
        logon.Password = std::string(credentials.substr(colon + 1));
    }
    return logon;
}

std::optional<std::string> LocalFileNameProblem(std::string_view fileName, std::string_view hostExecutable) {
    if (!IsUsableFileName(fileName)) return Format(ftp_text::kBadFileName, {ShownFileName(fileName)});
    if (LoadsAsCodeBesideProgram(fileName, hostExecutable))
        return Format(ftp_text::kCodeFileName, {ShownFileName(fileName)});
    return std::nullopt;
}

}  // namespace kdw
