// Fuzzes the readers of the vendor's update files that orderd and kdwcfg take: PEM keys (as
// OpenSSL reads them and as the key structures are taken apart for the Windows build), the
// certificates and public keys kdwcfg pins, and the .sig files, of the first format (128 digits)
// and the current one (statement and signature). A key either reads as a P-256 key or fails with
// an error; a signature that reads is written back to a text that reads the same.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "fuzz_support.h"
#include "key_pin.h"
#include "update_key_der.h"
#include "update_signature_file.h"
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
    try {
        KDW_FUZZ_CHECK(signing::IsPointOnP256(signing::ReadPublicKeyPem(text)));
    } catch (const signing::ESigningError&) {
    }
    try {
        signing::P256PrivateKey key;
        signing::ReadPrivateKeyPem(text, key);
        KDW_FUZZ_CHECK(signing::IsPointOnP256(key.PublicKey));
    } catch (const signing::ESigningError&) {
    }
    try {
        signing::KeyPinOfPem(text);
    } catch (const signing::ESigningError&) {
    }
    if (const auto signature = signing::ParseSignatureText(text)) {
        const std::string again = signing::SignatureText(*signature);
        KDW_FUZZ_CHECK(again.size() == 128);
        KDW_FUZZ_CHECK(signing::ParseSignatureText(again) == signature);
    }
    const signing::SignatureFileReading reading = signing::ReadSignatureFile(text);
    KDW_FUZZ_CHECK(reading.File.has_value() == (reading.Problem == signing::SignatureFileProblem::None));
    KDW_FUZZ_CHECK(reading.File.has_value() == reading.Message.empty());
    if (reading.File) {
        const std::string again = signing::SignatureFileText(*reading.File);
        const signing::SignatureFileReading back = signing::ReadSignatureFile(again);
        KDW_FUZZ_CHECK(back.File && back.File->Statement == reading.File->Statement &&
                       back.File->Signature == reading.File->Signature);
        KDW_FUZZ_CHECK(again.find('\0') == std::string::npos);
    }
    return 0;
}
