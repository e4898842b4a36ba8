// Progress and closing texts of the download dialog.
#include "ftp/ftp_progress.h"

#include <algorithm>

#include "common/format.h"
#include "common/text.h"
#include "ftp/ftp_texts.h"

namespace kdw {

// Turns byte counts, elapsed time and a finished download's path into the texts shown to the user.
// The functions share no state. Both progress forms group their numbers through one helper, and
// the closing text comes from the first rule that matches.
std::string GroupedNumber(uint64_t value) {
    std::string digits = std::to_string(value), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: 1234567 gets one at i = 1
        // and i = 4, while 123 gets none in front.
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

FtpProgress ProgressOf(uint64_t bytesReceived, uint64_t bytesExpected, uint64_t elapsedMilliseconds) {
    // Part seconds are dropped: 5000 bytes in 1999 ms show as 5,000 per second.
    const uint64_t seconds = std::max<uint64_t>(1, elapsedMilliseconds / 1000);
    const std::string rate = GroupedNumber(bytesReceived / seconds);
    if (bytesExpected == 0)
        return {Format(ftp_text::kProgressNoSize, {GroupedNumber(bytesReceived), rate}), false, 0};
    return {Format(ftp_text::kProgressOfSize, {GroupedNumber(bytesReceived), GroupedNumber(bytesExpected), rate}),
            true, bytesReceived};
}

std::string ClosingMessage(std::string_view localPath, bool isSoftware, std::string_view postDownloadMessage,
                           bool verified, std::string_view vendorName) {
    if (isSoftware && !postDownloadMessage.empty()) return std::string(postDownloadMessage);
    const std::string path = UpperCase(localPath);
    const size_t dot = path.rfind('.');
    const size_t separator = path.find_last_of("\\/:");
    std::string extension;
    // A dot before the last separator belongs to a folder, so C:\V1.2\SETUP has no extension.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
        for (char c : path.substr(dot)) extension += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (isSoftware && (extension == ".zip" || extension == ".lzh")) return Format(ftp_text::kInstallArchive, {path});
    if (isSoftware && (extension == ".exe" || extension == ".bat")) {
        if (verified) return Format(ftp_text::kInstallProgram, {path});
        return Format(ftp_text::kUnverifiedProgram,
                      {path, vendorName.empty() ? std::string(ftp_text::kTheVendor) : std::string(vendorName)});
    }
    return Format(ftp_text::kDownloaded, {path});
}

}  // namespace kdw
