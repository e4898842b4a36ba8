// The text an update signature covers.
#include "update/update_statement.h"

namespace kdw {

// Renders an update's digest, name and version as the text a signature covers; the high half of a
// byte gives its first digit, so 0x0A becomes "0A".
std::string HexDigits(const uint8_t* bytes, size_t count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

// One changed space or line end gives other bytes, and existing signatures stop matching.
std::string UpdateStatementText(const UpdateStatement& s) {
    return std::string(kUpdateSignatureHeading) + " " + std::to_string(kUpdateSignatureFormat) + "\n" + "name " +
           s.Name + "\n" + "version " + VersionText(s.Version) + "\n" + "sha256 " +
           HexDigits(s.FileDigest.data(), s.FileDigest.size()) + "\n";
}

}  // namespace kdw
