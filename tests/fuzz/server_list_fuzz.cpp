// Fuzzes the server list as the connection routines read it: the configuration's text block
// split into lines, each line tried as a dotted address and as a port, then the list walked
// attempt by attempt. A dotted address written back in canonical form reads as the same
// address; every server is tried exactly once, whatever the order the seed picks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/text.h"
#include "fuzz_support.h"
#include "net/connection_steps.h"
#include "net/net_address.h"

namespace {

using namespace kdw;

std::string DottedQuad(uint32_t address) {
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

void CheckAddressLine(const std::string& line) {
    const std::optional<uint32_t> address = ParseDottedAddress(line);
    if (address) {
        KDW_FUZZ_CHECK(ParseDottedAddress(DottedQuad(*address)) == address);
        // The text ends at a blank: whatever follows it does not change the address.
        KDW_FUZZ_CHECK(ParseDottedAddress(line + " 10.0.0.1") == address);
    }
    // The connection routines read at most 101 characters of an address; the broadcast
    // address is no server's.
    const std::optional<uint32_t> read = ParseDottedAddress(line.substr(0, 101));
    KDW_FUZZ_CHECK(IsDottedAddress(line) == (read && *read != 0xFFFFFFFFu));
    if (IsNumericPort(line)) {
        const uint16_t port = NumericPortValue(line);
        KDW_FUZZ_CHECK(IsNumericPort(std::to_string(port)) && NumericPortValue(std::to_string(port)) == port);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader in(data, size);
    uint32_t seed = in.Seed16();
    const std::vector<std::string> lines = SplitLines(fuzz::AsText(in.Rest()));
    for (const std::string& line : lines) CheckAddressLine(line);

    std::vector<std::string> servers = lines;
    std::vector<std::string> tried;
    int attempt = 0;
    while (const std::optional<TConnectAttempt> next = TakeNextServer(servers, attempt, 30, 2114, seed)) {
        KDW_FUZZ_CHECK(next->Port == "2114" && next->TimeOut == 30);
        KDW_FUZZ_CHECK(attempt == static_cast<int>(tried.size()) + 1);
        tried.push_back(next->Address);
        seed = seed * 69069u + 1u;  // the next tick count
    }
    std::vector<std::string> expected = lines;
    std::sort(expected.begin(), expected.end());
    std::sort(tried.begin(), tried.end());
    KDW_FUZZ_CHECK(tried == expected);
    return 0;
}
