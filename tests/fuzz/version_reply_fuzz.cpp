// Fuzzes the version reply as the version check reads it: the payload, then its download address
// with the credentials in front, the split into host, port and path, and the check of the local
// file name. The credentials and the address split are taken apart and put together again: what
// comes back is what went in.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "files/file_names.h"
#include "ftp/ftp_url.h"
#include "protocol/net_token.h"
#include "protocol/version_messages.h"

namespace {

using namespace kdw;

constexpr std::string_view kAnonymousPassword = "service@vendor.example";

void CheckCredentials(const std::string& url, const FtpLogon& logon) {
    if (url.find('@') == std::string::npos) {
        KDW_FUZZ_CHECK(logon.Url == url && logon.UserName == "anonymous" && logon.Password == kAnonymousPassword);
        return;
    }
    // The credentials end at the first at sign and the user name at their first colon, so
    // "user:password@" in front of the rest gives the same logon again.
    KDW_FUZZ_CHECK(logon.UserName.find_first_of(":@") == std::string::npos);
    KDW_FUZZ_CHECK(logon.Password.find('@') == std::string::npos);
    const FtpLogon again = SplitUrlCredentials(logon.UserName + ":" + logon.Password + "@" + logon.Url, kAnonymousPassword);
    KDW_FUZZ_CHECK(again.Url == logon.Url && again.UserName == logon.UserName && again.Password == logon.Password);
}

void CheckAddress(const std::string& address) {
    const std::optional<FtpUrl> url = SplitFtpUrl(address);
    if (!url) {
        KDW_FUZZ_CHECK(!InvalidFtpUrlText(address).empty());
        return;
    }
    KDW_FUZZ_CHECK(url->HostName.find('/') == std::string::npos);
    KDW_FUZZ_CHECK(url->RemotePath.starts_with('/') && url->RemotePath.ends_with(url->FileName));
    KDW_FUZZ_CHECK(url->FileName.find('/') == std::string::npos);
    KDW_FUZZ_CHECK(!url->Port || *url->Port != 0);
    const std::string rebuilt = url->HostName + (url->Port ? ":" + std::to_string(*url->Port) : "") + url->RemotePath;
    const std::optional<FtpUrl> again = SplitFtpUrl(rebuilt);
    KDW_FUZZ_CHECK(again && again->HostName == url->HostName && again->Port == url->Port &&
                   again->RemotePath == url->RemotePath && again->FileName == url->FileName);
    // A name that passes the check stays inside the program's directory, names no device and
    // is the whole name the system will use (no control character, no trailing dot or blank).
    if (!LocalFileNameProblem(url->FileName, "HOST.EXE")) {
        const std::string& name = url->FileName;
        KDW_FUZZ_CHECK(!LoadsAsCodeBesideProgram(name, "HOST.EXE"));
        KDW_FUZZ_CHECK(!name.empty() && name.find_first_of("\\/:") == std::string::npos);
        KDW_FUZZ_CHECK(!name.ends_with('.') && !name.ends_with(' ') && !NamesDevice(name));
        for (char c : name) KDW_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> payload(data, size);
    TVersionReply reply;
    try {
        reply = TVersionReply::Decode(payload);
    } catch (const ENetTokenError&) {
        KDW_FUZZ_CHECK(size < kVersionReplySize);
        return 0;
    }
    KDW_FUZZ_CHECK(reply.DownloadUrl.size() <= kDownloadUrlMax);
    KDW_FUZZ_CHECK(TVersionReply::Decode(reply.Encode()) == reply);

    const FtpLogon logon = SplitUrlCredentials(reply.DownloadUrl, kAnonymousPassword);
    CheckCredentials(reply.DownloadUrl, logon);
    CheckAddress(logon.Url);
    return 0;
}
