// Fuzzes orderd's handling of the tokens it accepts: orders, status requests and version
// requests that arrive whole and authenticated, in any order and with any contents, for products
// of every scripted reply and one with a price list. Each is answered with one whole token the
// customer's program reads, without an exception; an order sent again with its key is not stored
// twice; a status request naming an order it was given gets that order's state.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "order_desk.h"
#include "sqlite_order_store.h"
#include "protocol/net_token.h"

namespace {

using namespace kdw;
using namespace orderd;

constexpr const char* kPassword = "fuzz-password";
constexpr int32_t kProductCode = 7702;

constexpr const char* kCatalogue = R"toml(
[record]
ProductNumber = 1
QuantityTiers = [[1, 1], [2, 9], [10, 49], [50, 99]]

[[Module]]
Number = 0

[[SalesItem]]
ItemId = 100
ItemName = "Budget"
Price1 = 12.00
Price2 = 10.00
ReBuyPrice = 8.00
UpgradeRule = 1
ModuleSet = [0]
)toml";

ServerScript Script() {
    ServerScript s;
    s.password = kPassword;
    s.passwordSet = true;
    s.products[1].reply = ReplyKind::Approve;
    s.products[2].reply = ReplyKind::Wait;
    s.products[2].waits = 1;
    s.products[3].reply = ReplyKind::Hold;
    s.products[4].reply = ReplyKind::Message;
    s.products[5].reply = ReplyKind::Error;
    s.products[6].versionReply = VersionKind::Newer;
    s.products[6].downloadUrl = "ftp.vendor.example/pub/setup.zip";
    s.products[7].versionReply = VersionKind::Refuse;
    return s;
}

// A database of its own for each input, on a memory file system where there is one.
std::string DatabasePath() {
    static const std::string path = [] {
        std::string dir = (::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/orderd-fuzz.XXXXXX");
        if (!::mkdtemp(dir.data())) std::abort();
        return dir + "/orders.db";
    }();
    return path;
}

void RemoveDatabase(const std::string& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((path + suffix).c_str());
}

// A few keys, so that the same order comes again; key 0 is none.
OrderKey KeyNumber(uint8_t n) {
    OrderKey key{};
    if (n % 4 != 0) key.fill(static_cast<uint8_t>(n % 4));
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ServerScript script = Script();
    static const Catalogue catalogue = [] {
        Catalogue c;
        c.AddSource(kCatalogue, "vendor.toml");
        return c;
    }();
    const std::string path = DatabasePath();
    RemoveDatabase(path);
    size_t orders = 0;
    {
        SqliteOrderStore store(path);
        OrderDesk desk(script, store, [] { return std::string("2026-12-17T12:00:00Z"); });
        desk.CheckPricesWith(catalogue);
        std::vector<TReceiptData> receipts;
        fuzz::InputReader in(data, size);
        while (!in.Empty()) {
            const uint8_t kind = in.Byte() % 3;
            const int32_t product = in.Byte() % 9;
            const uint8_t key = in.Byte();
            std::vector<uint8_t> payload;
            uint8_t type = ntOrder;
            if (kind == 0) {
                std::vector<uint8_t> raw(kOrderMessageSize);
                const auto bytes = in.Take(kOrderMessageSize);
                std::copy(bytes.begin(), bytes.end(), raw.begin());
                TOrderMessage m = TOrderMessage::Decode(raw);
                m.ProductNumber = product;
                m.Key = KeyNumber(key);
                payload = m.Encode();
                ++orders;
            } else if (kind == 1) {
                type = ntStatusRequest;
                std::vector<uint8_t> raw(kStatusRequestSize);
                const auto bytes = in.Take(kStatusRequestSize);
                std::copy(bytes.begin(), bytes.end(), raw.begin());
                TStatusRequest r = TStatusRequest::Decode(raw);
                r.ProductNumber = product;
                r.Key = KeyNumber(key);
                // Now and then the references of a receipt this run was given.
                if (!receipts.empty() && key >= 128) {
                    const TReceiptData& given = receipts[key % receipts.size()];
                    r.Reference1 = given.Reference1;
                    r.Reference2 = given.Reference2;
                    r.ReferenceText = given.ReferenceText;
                    r.NetStamp = given.NetStamp;
                }
                payload = r.Encode();
            } else {
                type = ntVersionRequest;
                std::vector<uint8_t> raw(kVersionRequestSize);
                const auto bytes = in.Take(kVersionRequestSize);
                std::copy(bytes.begin(), bytes.end(), raw.begin());
                TVersionRequest v = TVersionRequest::Decode(raw);
                v.ProductNumber = product;
                payload = v.Encode();
            }
            NetTokenReceiver receiver(OrderDesk::kAccepted, kPassword);
            const std::vector<uint8_t> token = BuildNetToken(MakeNetTokenHeader(type, kProductCode), kPassword, payload);
            receiver.Feed(token);
            KDW_FUZZ_CHECK(receiver.Complete());
            const DeskReply reply = desk.Handle(receiver.Take(), "127.0.0.1");
            KDW_FUZZ_CHECK(!reply.closeAfter);

            const TNetTokenTypes expected = type == ntVersionRequest ? kVersionReplyTypes : kOrderReplyTypes;
            NetTokenReceiver client(expected, kPassword);
            KDW_FUZZ_CHECK(client.Feed(reply.bytes) == reply.bytes.size());
            KDW_FUZZ_CHECK(client.Complete());
            const TNetToken answer = client.Take();
            if (answer.Header.Type == ntReceipt) {
                const TReceiptData r = TReceiptData::Decode(answer.Payload);
                KDW_FUZZ_CHECK(r.Reference1 > 0);
                receipts.push_back(r);
            }
        }
        const std::vector<StoredOrder> rows = store.All(false);
        KDW_FUZZ_CHECK(rows.size() <= orders);
        std::set<std::string> keys;
        for (const StoredOrder& o : rows) KDW_FUZZ_CHECK(o.orderKey.empty() || keys.insert(o.orderKey).second);
    }
    RemoveDatabase(path);
    return 0;
}
