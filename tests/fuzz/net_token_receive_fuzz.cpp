// Fuzzes the net-token receiver on a byte stream cut into pieces the way a socket may deliver
// it. The same stream fed whole must give the same tokens and end the same way (the result may
// not depend on where the socket cut it); a token that arrives is one the sender would build
// byte for byte from its header and payload.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "protocol/net_token.h"

namespace {

using namespace kdw;

// What a receiver made of a stream: the tokens in order, and the message that broke it off.
struct Outcome {
    std::vector<TNetToken> Tokens;
    std::vector<std::vector<uint8_t>> TokenBytes;  // the bytes each token came in
    std::optional<std::string> Error;

    bool operator==(const Outcome& o) const {
        if (Tokens.size() != o.Tokens.size() || TokenBytes != o.TokenBytes || Error != o.Error) return false;
        for (size_t i = 0; i < Tokens.size(); ++i)
            if (!(Tokens[i].Header.Encode() == o.Tokens[i].Header.Encode()) || Tokens[i].Payload != o.Tokens[i].Payload)
                return false;
        return true;
    }
};

// Feeds each piece as a socket read; a piece may hold the end of one token and the start of the
// next, so what the receiver leaves goes in again after the complete token is taken.
Outcome Receive(TNetTokenTypes accepted, const std::vector<std::span<const uint8_t>>& pieces) {
    NetTokenReceiver receiver(accepted, std::string(fuzz::kTokenPassword));
    Outcome outcome;
    std::vector<uint8_t> current;
    try {
        for (std::span<const uint8_t> piece : pieces) {
            while (!piece.empty()) {
                const size_t used = receiver.Feed(piece);
                // It takes everything up to the token's last byte and stops only there.
                KDW_FUZZ_CHECK(used == piece.size() || (used > 0 && receiver.Complete()));
                current.insert(current.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(used));
                piece = piece.subspan(used);
                if (receiver.Complete()) {
                    outcome.Tokens.push_back(receiver.Take());
                    outcome.TokenBytes.push_back(std::exchange(current, {}));
                    KDW_FUZZ_CHECK(!receiver.Complete() && receiver.Wanted() == kNetTokenHeaderSize);
                }
            }
        }
    } catch (const ENetTokenError& e) {
        outcome.Error = e.what();
    }
    return outcome;
}

// A keyed token with a canonical header and no extra part is exactly what BuildNetToken makes
// of its header and payload.
void CheckRebuilt(const TNetToken& token, const std::vector<uint8_t>& bytes) {
    const TNetTokenHeader& h = token.Header;
    KDW_FUZZ_CHECK(token.Payload.size() == h.DataLength);
    KDW_FUZZ_CHECK(bytes.size() == kNetTokenOverhead + h.DataLength);
    const auto header = h.Encode();
    if (h.Keyed != 1 || h.ExtraLength != 0 || !std::equal(header.begin(), header.end(), bytes.begin())) return;
    KDW_FUZZ_CHECK(BuildNetToken(h, fuzz::kTokenPassword, token.Payload) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader in(data, size);
    const uint32_t seed = in.Seed16();
    // The transaction's and the version check's reply sets, and the requests the order server takes.
    static constexpr TNetTokenTypes kAcceptedSets[] = {kOrderReplyTypes, kVersionReplyTypes,
                                                       NetTokenTypes({ntOrder, ntStatusRequest, ntVersionRequest})};
    const TNetTokenTypes accepted = kAcceptedSets[in.Byte() % 3];
    const std::span<const uint8_t> stream = in.Rest();

    const Outcome inPieces = Receive(accepted, fuzz::SplitIntoPieces(stream, seed));
    const Outcome whole = Receive(accepted, {stream});
    KDW_FUZZ_CHECK(inPieces == whole);
    for (size_t i = 0; i < whole.Tokens.size(); ++i) CheckRebuilt(whole.Tokens[i], whole.TokenBytes[i]);
    return 0;
}
