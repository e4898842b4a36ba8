// Fuzzes the configuration reader behind a valid envelope (as a tamperer who knows the key
// would produce it): no input may crash, hang or read out of bounds; damage is an EKDWError.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cipher/kdg_crypto.h"
#include "common/kdw_error.h"
#include "config/config_file.h"
#include "core/kdw_wizard.h"
#include "sample_config.h"

namespace {

using namespace kdw;

const std::string& Key() {
    static const std::string key = BuildConfigKey();
    return key;
}

std::vector<uint8_t> Envelope(std::vector<uint8_t> body) {
    std::string digest = TKDGCrypto::DigestBuffer(body.data(), body.size());
    body.push_back(static_cast<uint8_t>(digest.size()));
    body.insert(body.end(), digest.begin(), digest.end());
    TKDGCrypto::RC4Buffer(body.data(), body.size(), Key());
    return body;
}

// The plain body of a complete, valid configuration: most edits of it stay past the envelope
// and signature checks and reach the variable part.
const std::vector<uint8_t>& SampleBody() {
    static const std::vector<uint8_t> body = [] {
        std::vector<uint8_t> b = EncodeConfigFile(test::SampleConfig(), Key());
        TKDGCrypto::RC4Buffer(b.data(), b.size(), Key());
        b.resize(b.size() - kDigestTextSize);
        return b;
    }();
    return body;
}

// Loads a file through the whole wizard path (lists, countries, modules, sales items).
void Load(const std::vector<uint8_t>& file) {
    test::MemoryHost host;
    host.files[host.directory + "KDWIZARD.CFG"] = file;
    MemoryStateStore store;
    TKDWizard wizard(nullptr, host, store);
    try {
        wizard.LoadConfig();
    } catch (const EKDWError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // 1. The input as a whole plain body.
    Load(Envelope(std::vector<uint8_t>(data, data + size)));

    // 2. The input as edits of the sample body: a length byte pair, then (offset, value) triples.
    if (size >= 2) {
        std::vector<uint8_t> body = SampleBody();
        size_t length = (static_cast<size_t>(data[0]) << 8 | data[1]) * 2;
        if (length < body.size()) body.resize(length);
        for (size_t i = 2; i + 2 < size; i += 3) {
            size_t offset = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % (body.size() + 1);
            if (offset == body.size()) body.push_back(data[i + 2]);
            else body[offset] = data[i + 2];
        }
        Load(Envelope(body));
    }

    // 3. The input as an enciphered file: almost always fails the digest, never crashes.
    Load(std::vector<uint8_t>(data, data + size));
    return 0;
}
