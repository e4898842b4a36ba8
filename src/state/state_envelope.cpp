// Sealing and opening the stored state's envelope: RC4 under a per-save key, MD5 digest.
#include "state/state_envelope.h"

#include <cstring>
#include <random>

#include "cipher/kdg_crypto.h"
#include "common/bytes.h"
#include "common/format.h"
#include "kdw_build_settings.h"
#include "state/state_messages.h"

namespace kdw {

namespace {

using namespace state_layout;

// The RC4 key of one file: the digest of the build's state key and the file's nonce, so that
// no two saves share a key stream.
std::string fileKey(uint64_t nonce) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string text = KDW_STATE_KEY;
    // Sixteen digits, highest first, with leading zeros kept: nonce 0x1A adds fourteen zeros and
    // then "1A". Sealing and opening must build the same text, or the key differs and the file
    // cannot be read back.
    for (int shift = 60; shift >= 0; shift -= 4) text += kHex[(nonce >> shift) & 0xF];
    return TKDGCrypto::DigestText(text);
}

// Covers the header too: a changed nonce or length is damage like any other.
std::string digestOf(const uint8_t* headerAndBody, size_t count) {
    return TKDGCrypto::DigestBuffer(headerAndBody, count);
}

}  // namespace

EStateDamaged::EStateDamaged(const std::string& reason)
    : EKDWError(Format(kStateDamagedTemplate, {reason})), reason_(reason) {}

uint64_t FreshStateNonce() {
    std::random_device device;
    // Each draw gives 32 bits; the first fills the upper half, and the XOR puts the second into
    // the zeroed lower half.
    return (static_cast<uint64_t>(device()) << 32) ^ device();
}

std::vector<uint8_t> SealStateEnvelope(const std::vector<uint8_t>& body, uint64_t nonce, uint16_t formatVersion) {
    // Checked before the length is narrowed to 32 bits below, and against the same limit that
    // opening enforces.
    if (body.size() > kMaxBodySize)
        throw EKDWError(Format("The wizard state would be %d bytes long; it may be at most %d",
                               {(long long)body.size(), (long long)kMaxBodySize}));
    std::vector<uint8_t> file(kHeaderSize);
    std::memcpy(file.data() + kMagicOffset, kMagic, sizeof kMagic);
    PutU16(file.data(), file.size(), kVersionOffset, formatVersion);
    PutU64(file.data(), file.size(), kNonceOffset, nonce);
    PutU32(file.data(), file.size(), kBodyLengthOffset, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    // Taken over the plain bytes, before enciphering; opening therefore has to decipher before it
    // can compare.
    const std::string digest = digestOf(file.data(), file.size());
    file.insert(file.end(), digest.begin(), digest.end());
    // The header stays in the clear because opening needs its nonce to derive the key.
    TKDGCrypto::RC4Buffer(file.data() + kHeaderSize, file.size() - kHeaderSize, fileKey(nonce));
    return file;
}

std::vector<uint8_t> OpenStateEnvelope(const std::vector<uint8_t>& file, uint16_t* formatVersion) {
    // Compares only the bytes present: a file holding just "KD" counts as cut short, one holding
    // "XY" as no state file. An empty file skips the comparison and is reported as cut short.
    const size_t magicSeen = file.size() < sizeof kMagic ? file.size() : sizeof kMagic;
    if (magicSeen != 0 && std::memcmp(file.data(), kMagic, magicSeen) != 0) throw EStateDamaged(kStateNotAStateFile);
    if (file.size() < kHeaderSize) throw EStateDamaged(kStateTruncated);

    const uint16_t version = GetU16(file.data(), file.size(), kVersionOffset);
    if (version < kOldestFormatVersion || version > kFormatVersion)
        throw EStateDamaged(Format(kStateUnknownFormat, {(long long)version}));
    const uint64_t nonce = GetU64(file.data(), file.size(), kNonceOffset);
    const size_t bodySize = GetU32(file.data(), file.size(), kBodyLengthOffset);
    // The length is not yet verified by the digest, so it is bounded before it enters the sum: the
    // total is at most 18 + 65536 + 32 = 65586.
    if (bodySize > kMaxBodySize) throw EStateDamaged(Format(kStateFieldOutOfRange, {std::string("the body length")}));
    const size_t expected = kHeaderSize + bodySize + kDigestSize;
    if (file.size() < expected) throw EStateDamaged(kStateTruncated);
    if (file.size() > expected) throw EStateDamaged(kStateOverlong);

    std::vector<uint8_t> plain = file;
    // RC4 is symmetric, so the call that enciphered also deciphers; it works in place, hence the
    // copy.
    TKDGCrypto::RC4Buffer(plain.data() + kHeaderSize, plain.size() - kHeaderSize, fileKey(nonce));
    const std::string digest = digestOf(plain.data(), kHeaderSize + bodySize);
    if (std::memcmp(digest.data(), plain.data() + kHeaderSize + bodySize, kDigestSize) != 0)
        throw EStateDamaged(kStateDigestMismatch);
    // Set only once every check has passed; a throw leaves the caller's variable untouched.
    if (formatVersion) *formatVersion = version;
    return std::vector<uint8_t>(plain.begin() + kHeaderSize, plain.begin() + kHeaderSize + bodySize);
}

}  // namespace kdw
