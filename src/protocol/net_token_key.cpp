// TransactionKey: the net-token key of a password, from the key pieces of this build.
#include <array>
#include <string>

#include "cipher/kdg_crypto.h"
#include "kdw_build_settings.h"
#include "protocol/net_token.h"

namespace kdw {

namespace {

struct StoredPiece {
    const char* text;
    int offset;
};

// The pieces are kept offset in the binary, so none of them can be read from it as it is.
constexpr std::array<StoredPiece, 4> kPieces{{
    {KDW_NET_KEY_PIECE1, KDW_NET_KEY_OFFSET1},
    {KDW_NET_KEY_PIECE2, KDW_NET_KEY_OFFSET2},
    {KDW_NET_KEY_PIECE3, KDW_NET_KEY_OFFSET3},
    {KDW_NET_KEY_PIECE4, KDW_NET_KEY_OFFSET4},
}};

std::string Piece(size_t index) {
    std::string text = kPieces[index].text;
    for (char& c : text) c = static_cast<char>(static_cast<unsigned char>(c) + kPieces[index].offset);
    return text;
}

}  // namespace

std::string TransactionKey(std::string_view password) {
    std::string text = Piece(0);
    text += password;
    text += Piece(1);
    text += Piece(2);
    text += Piece(3);
    if (text.size() > 255) text.resize(255);
    return TKDGCrypto::DigestText(text);
}

}  // namespace kdw
