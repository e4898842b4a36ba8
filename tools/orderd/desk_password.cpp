// scrypt through OpenSSL, with the costs kept in the stored text so that they can grow later.
#include "desk_password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "os_random.h"

namespace orderd {

namespace {

// 2^15 blocks of 8: 32 MiB and about a tenth of a second per try.
constexpr int kLog2N = 15;
// With kLog2N this sets the memory of one try: 128 bytes * 32768 * 8 = 32 MiB.
constexpr int kR = 8;
constexpr int kP = 1;
// Written as 32 hexadecimal digits in the stored text, the hash below as 64.
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
// Room for the largest costs a stored text may name (2^20 blocks of 8).
constexpr uint64_t kMaxMemory = uint64_t{1} << 31;

// Two digits a byte, the high half first, so 0x0A becomes "0a"; FromHex reads the same order back.
std::string Hex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t b : bytes) {
        text += kDigits[b >> 4];
        text += kDigits[b & 0x0F];
    }
    return text;
}

// Refuses empty text and an odd number of digits. After a false return `bytes` may hold the part
// read so far, so callers must not use it.
bool FromHex(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.empty() || text.size() % 2) return false;
    bytes.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        uint8_t b = 0;
        // from_chars stops at the first character that is no digit: "1g" yields 1 without an
        // error, and only the check of `end` refuses it.
        const auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, b, 16);
        if (ec != std::errc() || end != text.data() + i + 2) return false;
        bytes.push_back(b);
    }
    return true;
}

// The caller keeps `log2n` small enough for the shift below. A failure in OpenSSL, costs above
// kMaxMemory included, is raised, so it can't pass for a wrong password.
std::vector<uint8_t> Scrypt(const std::string& password, const std::vector<uint8_t>& salt, int log2n, int r, int p,
                            size_t length) {
    std::vector<uint8_t> key(length);
    if (EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(), uint64_t{1} << log2n,
                       static_cast<uint64_t>(r), static_cast<uint64_t>(p), kMaxMemory, key.data(), key.size()) != 1)
        throw std::runtime_error("scrypt failed (out of memory?)");
    return key;
}

}  // namespace

// The salt is drawn anew for each call, so hashing the same password twice gives two different
// texts.
std::string HashDeskPassword(const std::string& password) {
    std::vector<uint8_t> salt(kSaltBytes);
    OsRandom random;
    for (uint8_t& b : salt) b = static_cast<uint8_t>(random());
    return "scrypt$" + std::to_string(kLog2N) + "$" + std::to_string(kR) + "$" + std::to_string(kP) + "$" + Hex(salt) +
           "$" + Hex(Scrypt(password, salt, kLog2N, kR, kP, kHashBytes));
}

bool DeskPasswordMatches(const std::string& password, const std::string& stored) {
    std::vector<std::string> parts;
    for (size_t at = 0;;) {
        // Splits at each '$' and keeps empty pieces, so a text with a field left out still fails
        // one of the checks below.
        const size_t end = stored.find('$', at);
        parts.push_back(stored.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    if (parts.size() != 6 || parts[0] != "scrypt") return false;
    int costs[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::string& t = parts[static_cast<size_t>(i) + 1];
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), costs[i]);
        if (ec != std::errc() || end != t.data() + t.size()) return false;
    }
    std::vector<uint8_t> salt, hash;
    // Checked before any hashing, since these numbers decide how much time and memory the try
    // takes.
    if (costs[0] < 10 || costs[0] > 20 || costs[1] < 1 || costs[1] > 32 || costs[2] < 1 || costs[2] > 16 ||
        !FromHex(parts[4], salt) || !FromHex(parts[5], hash))
        return false;
    // Uses the costs, salt and length from the stored text, not the constants above, so hashes
    // made with earlier costs still match after the constants change. It also makes both buffers
    // equally long for the comparison.
    const std::vector<uint8_t> tried = Scrypt(password, salt, costs[0], costs[1], costs[2], hash.size());
    return CRYPTO_memcmp(tried.data(), hash.data(), hash.size()) == 0;
}

}  // namespace orderd
