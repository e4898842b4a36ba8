// Fuzzes the readers of the vendor's update files that orderd and kdwcfg take: PEM keys and the
// signature text of .sig files. A key either reads as a P-256 key or fails with an error; a
// signature text that reads is written back to the same 128 digits.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "update_signature_text.h"
#include "update_signing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kdw;
    const std::string_view text = fuzz::AsText({data, size});
    try {
        const UpdatePublicKey key = signing::ReadUpdatePublicKey(text);
        KDW_FUZZ_CHECK(signing::IsUpdatePublicKeyUsable(key));
    } catch (const std::exception&) {
    }
    if (const auto signature = signing::ParseSignatureText(text)) {
        const std::string again = signing::SignatureText(*signature);
        KDW_FUZZ_CHECK(again.size() == 128);
        KDW_FUZZ_CHECK(signing::ParseSignatureText(again) == signature);
    }
    return 0;
}
