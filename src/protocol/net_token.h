// Net tokens, the frame of every message exchanged with the vendor's servers: an 18-byte plain
// header, then the payload and its authentication block, enciphered as one body. Building,
// sending in pieces and incremental receiving work on bytes only; the caller moves them
// through its socket.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/kdw_error.h"

namespace kdw {

// A net-token exchange that must be broken off; the message is the one the user is shown.
class ENetTokenError : public EKDWError {
public:
    explicit ENetTokenError(const std::string& message) : EKDWError(message) {}
};

enum TNetTokenType : uint8_t {
    ntWait = 1,
    ntErrorReport = 2,
    ntOrder = 3,
    ntReceipt = 4,
    ntStatusRequest = 5,
    ntVersionRequest = 7,
    ntVersionReply = 8,
    ntMessage = 18,
};

inline constexpr size_t kNetTokenHeaderSize = 18;
inline constexpr size_t kAuthBlockSize = 33;  // length byte + 32 hexadecimal digits
inline constexpr size_t kNetTokenOverhead = kNetTokenHeaderSize + kAuthBlockSize;
inline constexpr float kNetTokenVersion = 2.0f;

// The fixed payload length of a token type; none for types without an entry (0, 6, above 24).
std::optional<uint16_t> NetTokenDataLength(uint8_t type);

// A set of token types (bit n = type n), as the receiving side accepts them.
using TNetTokenTypes = uint32_t;
constexpr TNetTokenTypes NetTokenTypes(std::initializer_list<uint8_t> types) {
    TNetTokenTypes set = 0;
    for (uint8_t t : types) set |= TNetTokenTypes{1} << t;
    return set;
}
inline constexpr TNetTokenTypes kOrderReplyTypes = NetTokenTypes({ntWait, ntErrorReport, ntReceipt, ntMessage});
inline constexpr TNetTokenTypes kVersionReplyTypes = NetTokenTypes({ntErrorReport, ntVersionReply, ntMessage});

struct TNetTokenHeader {
    char Signature[2] = {'K', 'D'};
    float Version = kNetTokenVersion;
    int32_t ProductCode = 0;
    uint8_t Type = 0;
    uint16_t DataLength = 0;
    uint16_t ExtraLength = 0;
    uint8_t Keyed = 1;

    std::array<uint8_t, kNetTokenHeaderSize> Encode() const;
    static TNetTokenHeader Decode(const uint8_t* bytes);  // kNetTokenHeaderSize bytes

    bool operator==(const TNetTokenHeader&) const = default;
};

// The header of a token this system sends: keyed, data length from the type's table entry.
TNetTokenHeader MakeNetTokenHeader(uint8_t type, int32_t productCode);

// TransactionKey: the digest of the key pieces of this build around the password.
std::string TransactionKey(std::string_view password);

// The whole token on the wire: header, then payload (data, extra) and authentication block
// enciphered under the password's key. The header's data length must equal data.size(); the
// extra length is taken from extra.size(). Raises ENetTokenError "Memory Allocation Error"
// when the token's memory cannot be had.
std::vector<uint8_t> BuildNetToken(const TNetTokenHeader& header, std::string_view password,
                                   std::span<const uint8_t> data, std::span<const uint8_t> extra = {});

// Hands out a built token in pieces as the socket takes them.
class NetTokenSender {
public:
    void Start(std::vector<uint8_t> token);
    size_t Remaining() const { return token_.size() - sent_; }
    // The next bytes to hand to the socket: at most maxCount from the current position.
    std::span<const uint8_t> NextChunk(size_t maxCount) const;
    // The socket took `count` bytes of the last chunk (0 when it would block). The buffer is
    // released once everything went out.
    void Sent(size_t count);
    // Wipes the token's bytes and frees them: an order's token holds the card data.
    void Release();
    ~NetTokenSender() { Release(); }

private:
    std::vector<uint8_t> token_;
    size_t sent_ = 0;
};

// A received token: its header and the deciphered, verified payload (data length bytes).
struct TNetToken {
    TNetTokenHeader Header;
    std::vector<uint8_t> Payload;
};

// Collects one token at a time from the bytes a socket delivers: the header, then the body of
// data length + 33 bytes, then deciphers it and checks its authentication block. Failures
// raise ENetTokenError with the message of the exchange's end; the partial token is dropped.
class NetTokenReceiver {
public:
    NetTokenReceiver(TNetTokenTypes accepted, std::string password);

    // Bytes the current phase still wants (header or body).
    size_t Wanted() const;
    // Consumes bytes of the current token, never more than it still wants, and returns how
    // many it took; stops after the token's last byte so the rest belongs to the next one.
    size_t Feed(std::span<const uint8_t> bytes);
    bool Complete() const { return complete_; }
    // Whether a token is under way: some of its bytes are in but not all. A server bounds the
    // time from a token's first byte to its header, and from its header to its last byte.
    bool InToken() const { return !complete_ && (headerCount_ > 0 || current_.has_value()); }
    // Whether the current token's header is in (and was accepted); stays so until Take.
    bool HeaderReceived() const { return current_.has_value(); }
    // The complete token; the receiver starts on a new header afterwards.
    TNetToken Take();
    // Forgets any partial token (a new connection, or after the first request went out).
    void Reset();

private:
    void HeaderDone();
    void BodyDone();

    TNetTokenTypes accepted_;
    std::string password_;
    std::array<uint8_t, kNetTokenHeaderSize> headerBytes_{};
    size_t headerCount_ = 0;
    std::optional<TNetTokenHeader> current_;  // set once the header was accepted
    std::vector<uint8_t> body_;
    size_t bodyCount_ = 0;
    bool complete_ = false;
};

}  // namespace kdw
