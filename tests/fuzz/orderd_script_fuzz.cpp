// Fuzzes what orderd reads from the vendor at start: its TOML script and the price lists
// (set-up sources) of --catalogue. Every mistake is a ScriptError naming the file; a price list
// that reads checks any order without failing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "order_catalogue.h"
#include "order_script.h"

namespace {

using namespace kdw;
using namespace orderd;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text = fuzz::AsText({data + 1, size - 1});
    if (data[0] % 2 == 0) {
        try {
            const ServerScript script = ParseScript(text, "orderd.toml");
            (void)script.For(1);
        } catch (const ScriptError& e) {
            KDW_FUZZ_CHECK(std::string(e.what()).starts_with("orderd.toml:"));
        }
        return 0;
    }
    Catalogue catalogue;
    try {
        catalogue.AddSource(text, "vendor.toml");
    } catch (const ScriptError& e) {
        KDW_FUZZ_CHECK(std::string(e.what()).starts_with("--catalogue: vendor.toml:"));
        return 0;
    }
    // Orders for whatever product the list is, with each quantity a tier may hold.
    for (int quantity : {0, 1, 2, 50, 255, 256}) {
        TOrderMessage order;
        order.Payment.ItemIds = {100, 4100, 1, 0};
        order.Payment.Quantity = quantity;
        order.Payment.ExtPrice = 31.0f;
        for (int32_t product = -1; product < 64; ++product) {
            order.ProductNumber = product;
            (void)catalogue.Mismatch(order);
        }
    }
    return 0;
}
