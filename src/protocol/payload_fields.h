// Field helpers shared by the message codecs: signed numbers, length-prefixed texts cut to
// their width, raw byte runs, and the check that a payload holds its type's fixed part.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "protocol/net_token.h"
#include "protocol/net_token_messages.h"

namespace kdw::payload {

// A payload shorter than its type's fixed part cannot be read: the token is refused.
inline void NeedFixedPart(std::span<const uint8_t> payload, size_t size) {
    if (payload.size() < size) throw ENetTokenError(net_token_text::kInvalidNetToken);
}

inline std::string Cut(const std::string& text, size_t width) { return text.substr(0, std::min(text.size(), width)); }

inline void PutI32(std::vector<uint8_t>& r, size_t at, int32_t v) {
    PutU32(r.data(), r.size(), at, static_cast<uint32_t>(v));
}
inline int32_t GetI32(std::span<const uint8_t> p, size_t at) {
    return static_cast<int32_t>(GetU32(p.data(), p.size(), at));
}
inline void PutString(std::vector<uint8_t>& r, size_t at, size_t max, const std::string& s) {
    PutText(r.data(), r.size(), at, max, Cut(s, max));
}
inline std::string GetString(std::span<const uint8_t> p, size_t at, size_t max) {
    return GetText(p.data(), p.size(), at, max);
}
// A text of a message the server wrote, without its control characters: the merchant number
// goes into the confirmation mail, the message and error report into boxes, logs and printouts,
// where a line break or a NUL could end a line, a command or a text early. TAB is kept: it ends
// nothing anywhere these texts go, and a printed error report may align its values with it.
inline std::string GetServerText(std::span<const uint8_t> p, size_t at, size_t max) {
    std::string text = GetString(p, at, max);
    std::erase_if(text, [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F; });
    return text;
}
template <size_t N>
void PutBytes(std::vector<uint8_t>& r, size_t at, const std::array<uint8_t, N>& bytes) {
    std::copy(bytes.begin(), bytes.end(), r.begin() + static_cast<std::ptrdiff_t>(at));
}
template <size_t N>
void GetBytes(std::span<const uint8_t> p, size_t at, std::array<uint8_t, N>& bytes) {
    std::copy_n(p.begin() + static_cast<std::ptrdiff_t>(at), N, bytes.begin());
}

}  // namespace kdw::payload
