// Safe file-name parts and the candidate locations of the state file.
#include "state/state_location.h"

#include "common/text.h"
#include "files/file_names.h"

namespace kdw {

namespace {

bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-' ||
           c == '_' || c == '.';
}

std::string trimmed(std::string s) {
    const auto dropped = [](char c) { return c == ' ' || c == '.'; };
    size_t begin = 0;
    while (begin < s.size() && dropped(s[begin])) ++begin;
    size_t end = s.size();
    while (end > begin && dropped(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
    return dir;
}

}  // namespace

std::string SafeFileNamePart(std::string_view text, std::string_view fallback) {
    std::string safe;
    for (char c : text) safe += keptAsIs(static_cast<unsigned char>(c)) ? c : '_';
    safe = trimmed(safe);
    // What is left can only fail the check by naming a device, which the prefix undoes.
    if (!safe.empty() && !IsUsableFileName(safe)) safe.insert(safe.begin(), '_');
    // Cutting can leave a trailing blank or dot, which Windows would drop silently.
    if (safe.size() > kMaxFileNamePart) safe = trimmed(safe.substr(0, kMaxFileNamePart));
    return safe.empty() ? std::string(fallback) : safe;
}

std::vector<std::string> StateFileCandidates(const std::string& appDataDir, const std::string& productName,
                                             const std::string& hostExePath) {
    std::string hostName = ExtractFileName(hostExePath);
    const size_t dot = hostName.rfind('.');
    if (dot != std::string::npos) hostName.resize(dot);
    const std::string fileName = SafeFileNamePart(hostName, "Host") + kStateFileExtension;

    std::vector<std::string> candidates;
    if (!appDataDir.empty())
        candidates.push_back(withSeparator(appDataDir) + SafeFileNamePart(productName, "Product") + "\\" + fileName);
    candidates.push_back(ExtractFileDir(hostExePath) + fileName);
    return candidates;
}

}  // namespace kdw
