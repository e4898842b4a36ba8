// Fuzzes the state loader: raw files, valid envelopes around fuzzed bodies (as a tamperer who
// knows the key would make them) and edits of a complete body. No input may crash, hang or read
// out of bounds; damage is an EKDWError, and whatever loads must save and load again unchanged.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/kdw_error.h"
#include "fuzz_support.h"
#include "state/state_codec.h"
#include "state/state_envelope.h"
#include "state/state_layout.h"

namespace {

using namespace kdw;

using fuzz::PassThroughProtector;
using fuzz::kStateNonce;

const std::vector<uint8_t>& SampleBody() {
    static const std::vector<uint8_t> body = [] {
        WizardState s;
        s.ContactTexts[1] = "pay@service.example";
        s.LastServer = "orders1.example";
        s.PendingOrder.emplace();
        s.PendingOrder->Payment.Card.CardHolder = "A";
        s.Survey.SurveyDone = true;
        PassThroughProtector p;
        return EncodeStateBody(s, p);
    }();
    return body;
}

void Load(const std::vector<uint8_t>& file) {
    PassThroughProtector protector;
    try {
        const WizardState state = DecodeState(file, protector);
        // A state that loads is one the library can save again, and it comes back the same.
        KDW_FUZZ_CHECK(DecodeState(EncodeState(state, protector, kStateNonce), protector) == state);
    } catch (const EKDWError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> input(data, data + size);

    // 1. The input as a stored file: almost always fails the digest, never crashes.
    Load(input);

    // 2. The input as a plain body inside a valid envelope.
    if (size <= state_layout::kMaxBodySize) Load(SealStateEnvelope(input, kStateNonce));

    // 3. The input as edits of a complete body: a length byte pair, then (offset, value) triples.
    if (size >= 2) {
        std::vector<uint8_t> body = SampleBody();
        const size_t length = (static_cast<size_t>(data[0]) << 8 | data[1]) * 2;
        if (length < body.size()) body.resize(length);
        for (size_t i = 2; i + 2 < size; i += 3) {
            const size_t offset = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % (body.size() + 1);
            if (offset == body.size()) body.push_back(data[i + 2]);
            else body[offset] = data[i + 2];
        }
        Load(SealStateEnvelope(body, kStateNonce));
    }
    return 0;
}
