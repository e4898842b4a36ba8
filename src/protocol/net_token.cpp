// Building, sending and receiving net tokens.
#include "protocol/net_token.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "cipher/kdg_crypto.h"
#include "common/bytes.h"
#include "common/secure_wipe.h"
#include "kdw_build_settings.h"
#include "protocol/net_token_messages.h"

namespace kdw {

namespace {

// Frames payloads as net tokens and takes them apart again. BuildNetToken writes a plain header,
// appends the digest block to the payload and enciphers both, and NetTokenSender then hands the
// bytes out piece by piece. NetTokenReceiver runs the reverse as a two-phase machine: Feed fills
// the header, HeaderDone checks it and sizes the body, and BodyDone deciphers and verifies before
// Take releases the payload. A failed check resets the receiver before it throws, so it is then
// waiting for a new header.
constexpr size_t kHeader = kNetTokenHeaderSize;

// Fixed payload lengths of types 1 to 24 (index = type); 0 marks a type without an entry.
constexpr std::array<uint16_t, 25> kDataLengths{
    0, 8, 305, 868, 206, 162, 0, 218, 575, 31, 1, 54, 43, 510, 17, 307, 294, 12, 257, 47, 805, 2797, 43, 71, 720,
};

constexpr size_t kMaxPasswordInKey = 32;

// Works in place and serves both directions: BodyDone calls it to decipher what BuildNetToken
// enciphered, which needs the same password and the same byte count.
void Encipher(uint8_t* body, size_t count, std::string_view password) {
    TKDGCrypto::XORBuffer(body, count, KDW_NET_TOKEN_SEED, TransactionKey(password));
}

// The authentication block: the digest text of the payload with its length byte.
void PutAuthBlock(uint8_t* at, const uint8_t* payload, size_t count) {
    // The destination needs room for the length byte plus the whole digest text, kAuthBlockSize
    // bytes in all.
    const std::string digest = TKDGCrypto::DigestBuffer(payload, count);
    at[0] = static_cast<uint8_t>(digest.size());
    std::memcpy(at + 1, digest.data(), digest.size());
}

}  // namespace

std::optional<uint16_t> NetTokenDataLength(uint8_t type) {
    // The bounds test must come first, as it guards the table index.
    if (type >= kDataLengths.size() || kDataLengths[type] == 0) return std::nullopt;
    return kDataLengths[type];
}

std::array<uint8_t, kNetTokenHeaderSize> TNetTokenHeader::Encode() const {
    // Zero-filling matters: bytes 11 and 17 belong to no field and go out as 0. Decode reads the
    // same offsets and ignores those two.
    std::array<uint8_t, kHeader> h{};
    uint8_t* d = h.data();
    PutU8(d, kHeader, 0, static_cast<uint8_t>(Signature[0]));
    PutU8(d, kHeader, 1, static_cast<uint8_t>(Signature[1]));
    PutSingle(d, kHeader, 2, Version);
    PutU32(d, kHeader, 6, static_cast<uint32_t>(ProductCode));
    PutU8(d, kHeader, 10, Type);
    PutU16(d, kHeader, 12, DataLength);
    PutU16(d, kHeader, 14, ExtraLength);
    PutU8(d, kHeader, 16, Keyed);
    return h;
}

TNetTokenHeader TNetTokenHeader::Decode(const uint8_t* d) {
    TNetTokenHeader h;
    h.Signature[0] = static_cast<char>(GetU8(d, kHeader, 0));
    h.Signature[1] = static_cast<char>(GetU8(d, kHeader, 1));
    h.Version = GetSingle(d, kHeader, 2);
    h.ProductCode = static_cast<int32_t>(GetU32(d, kHeader, 6));
    h.Type = GetU8(d, kHeader, 10);
    h.DataLength = GetU16(d, kHeader, 12);
    h.ExtraLength = GetU16(d, kHeader, 14);
    h.Keyed = GetU8(d, kHeader, 16);
    return h;
}

TNetTokenHeader MakeNetTokenHeader(uint8_t type, int32_t productCode) {
    TNetTokenHeader h;
    h.ProductCode = productCode;
    h.Type = type;
    // A type without an entry gets length 0, so BuildNetToken then accepts only empty data for it.
    // Signature, version and Keyed keep their defaults.
    h.DataLength = NetTokenDataLength(type).value_or(0);
    return h;
}

std::vector<uint8_t> BuildNetToken(const TNetTokenHeader& header, std::string_view password,
                                   std::span<const uint8_t> data, std::span<const uint8_t> extra) {
    // ExtraLength is a 16-bit field, so more than 65535 extra bytes could not be announced in the
    // header.
    if (data.size() != header.DataLength || extra.size() > 0xFFFF)
        throw EKDWError("A net token's payload does not match its header");
    TNetTokenHeader h = header;
    h.ExtraLength = static_cast<uint16_t>(extra.size());
    h.Keyed = 1;
    // Counted in size_t: a large payload must not wrap around to a short buffer.
    const size_t payload = data.size() + extra.size();
    std::vector<uint8_t> token;
    try {
        // An order has 868 data bytes; with 100 extra bytes the payload is 968 and the token 968 +
        // 51 = 1019 bytes.
        token.assign(payload + kNetTokenOverhead, 0);
    } catch (const std::bad_alloc&) {
        throw ENetTokenError(net_token_text::kMemoryAllocationError);
    }
    const auto headerBytes = h.Encode();
    std::copy(headerBytes.begin(), headerBytes.end(), token.begin());
    uint8_t* body = token.data() + kHeader;
    std::copy(data.begin(), data.end(), body);
    std::copy(extra.begin(), extra.end(), body + data.size());
    // The digest is taken over the plain payload, so it has to be written before enciphering; the
    // block is then enciphered along with the payload, while the header stays readable so the
    // receiver can size the body.
    PutAuthBlock(body + payload, body, payload);
    Encipher(body, payload + kAuthBlockSize, password);
    return token;
}

void NetTokenSender::Start(std::vector<uint8_t> token) {
    SecureWipe(token_);
    token_ = std::move(token);
    sent_ = 0;
}

std::span<const uint8_t> NetTokenSender::NextChunk(size_t maxCount) const {
    // Does not advance the position: until Sent is called, the same bytes are offered again. The
    // span points into token_, so it must not be used after Start or Release.
    return std::span<const uint8_t>(token_).subspan(sent_, std::min(maxCount, Remaining()));
}

void NetTokenSender::Sent(size_t count) {
    // Clamping keeps sent_ within the token, so Remaining cannot wrap below zero.
    sent_ += std::min(count, Remaining());
    if (Remaining() == 0) Release();
}

void NetTokenSender::Release() {
    // An order token carries the card data, only enciphered with a key built into the library.
    SecureWipe(token_);
    token_.shrink_to_fit();
    sent_ = 0;
}

NetTokenReceiver::NetTokenReceiver(TNetTokenTypes accepted, std::string password)
    : accepted_(accepted), password_(std::move(password)) {}

size_t NetTokenReceiver::Wanted() const {
    if (complete_) return 0;
    if (!current_) return kHeader - headerCount_;
    return body_.size() - bodyCount_;
}

// One call may cross from header to body: of 20 bytes delivered at the start, 18 complete the
// header and 2 go into the body. Each pass takes at least one byte, because Wanted is above 0
// until the token is complete.
size_t NetTokenReceiver::Feed(std::span<const uint8_t> bytes) {
    size_t used = 0;
    while (!complete_ && used < bytes.size()) {
        const size_t n = std::min(Wanted(), bytes.size() - used);
        if (!current_) {
            std::copy_n(bytes.data() + used, n, headerBytes_.data() + headerCount_);
            headerCount_ += n;
            used += n;
            if (headerCount_ == kHeader) HeaderDone();
        } else {
            std::copy_n(bytes.data() + used, n, body_.data() + bodyCount_);
            bodyCount_ += n;
            used += n;
        }
        // A body is finished the moment its last byte is in, also a body of only the block.
        if (current_ && !complete_ && bodyCount_ == body_.size()) BodyDone();
    }
    return used;
}

void NetTokenReceiver::HeaderDone() {
    const TNetTokenHeader h = TNetTokenHeader::Decode(headerBytes_.data());
    headerBytes_.fill(0);
    headerCount_ = 0;
    // The version is compared by bit pattern, so only the exact encoding of 2.0 passes, with no
    // rounding tolerance.
    if (h.Signature[0] != 'K' || h.Signature[1] != 'D' ||
        std::bit_cast<uint32_t>(h.Version) != std::bit_cast<uint32_t>(kNetTokenVersion)) {
        Reset();
        throw ENetTokenError(net_token_text::kInvalidSignature);
    }
    // Types above 31 are rejected before the shift, which would be undefined for a 32-bit set.
    if (h.Type > 31 || (accepted_ & (TNetTokenTypes{1} << h.Type)) == 0) {
        Reset();
        throw ENetTokenError(net_token_text::kInvalidNetToken);
    }
    // Setting current_ switches Wanted and Feed to the body phase, so it happens only after the
    // checks. A receipt then waits for 206 + 33 = 239 bytes.
    current_ = h;
    body_.assign(size_t{h.DataLength} + kAuthBlockSize, 0);
    bodyCount_ = 0;
}

void NetTokenReceiver::BodyDone() {
    const size_t dataLength = current_->DataLength;
    // A token that is not marked as keyed is deciphered with an empty password; otherwise at most
    // the first 32 characters count.
    const std::string_view password =
        current_->Keyed ? std::string_view(password_).substr(0, kMaxPasswordInKey) : std::string_view();
    Encipher(body_.data(), body_.size(), password);
    std::array<uint8_t, kAuthBlockSize> expected{};
    PutAuthBlock(expected.data(), body_.data(), dataLength);
    // Compares the length byte and all digits against a block recomputed from the deciphered
    // payload, so a wrong password normally ends here too.
    if (!std::equal(expected.begin(), expected.end(), body_.begin() + static_cast<std::ptrdiff_t>(dataLength))) {
        Reset();
        throw ENetTokenError(net_token_text::kInvalidAuthentication);
    }
    // From here Feed consumes nothing until Take or Reset clears the flag.
    complete_ = true;
}

TNetToken NetTokenReceiver::Take() {
    if (!complete_) throw EKDWError("No complete net token has been received");
    // Leaves the authentication block behind and copies header and payload before Reset discards
    // them.
    TNetToken token{*current_, std::vector<uint8_t>(body_.begin(), body_.begin() + current_->DataLength)};
    Reset();
    return token;
}

void NetTokenReceiver::Reset() {
    headerBytes_.fill(0);
    headerCount_ = 0;
    current_.reset();
    body_.clear();
    bodyCount_ = 0;
    complete_ = false;
}

}  // namespace kdw
