// Writes the seed corpora of the fuzz targets that start from this system's own artifacts: the
// example configuration built from its TOML source, saved states, order records, and tokens and
// messages made by the engine's encoders. Usage: kdw_fuzz_seeds SOURCE_DIR OUTPUT_DIR, where
// OUTPUT_DIR/<target>/ receives the files (the mail and download transcripts come from
// capture_transcripts.py instead).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "cipher/kdg_crypto.h"
#include "config/config_file.h"
#include "config_source_reader.h"
#include "config_source_writer.h"
#include "fuzz_support.h"
#include "kdwcfg_commands.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"
#include "sample_config.h"
#include "sample_order.h"
#include "state/state_codec.h"
#include "state_test_support.h"

namespace {

using namespace kdw;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Holds only the output root. Each seed becomes one file, root/target/name, so a target's corpus
// is simply the directory that carries its name.
class SeedWriter {
public:
    explicit SeedWriter(fs::path root) : root_(std::move(root)) {}

    // Creates the target's directory on demand and replaces a file of the same name, so a second
    // run refreshes the corpus. Seeds that were renamed or dropped since stay behind, because
    // nothing is deleted here.
    void Write(const std::string& target, const std::string& name, const Bytes& bytes) const {
        const fs::path dir = root_ / target;
        fs::create_directories(dir);
        // Binary mode matters: seeds hold raw bytes and CR LF pairs, and a text-mode stream on
        // Windows would write an extra CR before each LF.
        std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // One test serves both steps: a failed open leaves the stream failed, the write then does
        // nothing, and the error still shows here.
        if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
    }
    // The same with a selector byte (or piece seed) in front.
    void Write(const std::string& target, const std::string& name, const Bytes& prefix, const Bytes& bytes) const {
        // The prefix must have exactly the length the target strips off before it reads its
        // payload. One byte too many or too few shifts the whole payload and the seed loses its
        // shape.
        Bytes all = prefix;
        all.insert(all.end(), bytes.begin(), bytes.end());
        Write(target, name, all);
    }

private:
    fs::path root_;
};

Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    // Stream buffer iterators copy every byte, blanks and line ends included, where formatted
    // reading would skip white space.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The deciphered file less its digest: what the configuration target takes as a whole body.
Bytes PlainConfigBody(Bytes file) {
    // RC4 is its own inverse, so the same call with the same key deciphers. It works in place on
    // the by-value parameter: the caller's bytes stay enciphered and can still be written as a
    // whole file.
    TKDGCrypto::RC4Buffer(file.data(), file.size(), BuildConfigKey());
    // The digest text sits at the end, so cutting the tail leaves the body. The file must be at
    // least kDigestTextSize long, since the unsigned subtraction would wrap; both callers pass
    // freshly built files.
    file.resize(file.size() - kDigestTextSize);
    return file;
}

// Takes the TOML text once and uses it three ways: built into a configuration file, stored as it
// is, and read back into a ConfigFile for its server list.
void WriteConfigSeeds(const SeedWriter& seeds, const std::string& exampleSource) {
    const Bytes example = kdwcfg::BuildConfigBytes(exampleSource, "examples/vendor.toml");
    seeds.Write("config_reader_fuzz", "example-body", PlainConfigBody(example));
    seeds.Write("config_reader_fuzz", "example-file", example);
    seeds.Write("config_reader_fuzz", "sample-body", PlainConfigBody(EncodeConfigFile(test::SampleConfig(), BuildConfigKey())));
    // Edits of the built-in sample: the whole body, then one byte of the fixed record changed.
    seeds.Write("config_reader_fuzz", "sample-edit", Bytes{0xFF, 0xFF, 0x00, 0x10, 0x41});

    seeds.Write("config_source_fuzz", "example.toml", BytesOf(exampleSource));
    seeds.Write("config_source_fuzz", "sample.toml", BytesOf(kdwcfg::WriteConfigSource(test::SampleConfig())));

    const ConfigFile config = kdwcfg::ReadConfigSource(exampleSource, "examples/vendor.toml");
    // The two leading bytes are the 16-bit seed that server_list_fuzz reads first; it sets the
    // order in which the servers are tried. The remaining bytes are the list itself.
    seeds.Write("server_list_fuzz", "example", Bytes{0x12, 0x34}, BytesOf(config.Block(TextBlock::ServerList)));
    seeds.Write("server_list_fuzz", "address-forms", Bytes{0x00, 0x07},
                BytesOf("127.0.0.1\r\n0x7f.1\r\n017700000001\r\n10.1.2\r\n255.255.255.255\r\n"
                        "orders.vendor.example\r\n7411\r\n 65536 \r\n-1\r\n"));
}

void WriteStateSeeds(const SeedWriter& seeds) {
    fuzz::PassThroughProtector protector;
    // A complete file, which the loader target can decode directly in its first step. The two
    // seeds after it are bare bodies, which that target seals in a valid envelope itself in its
    // second step.
    seeds.Write("state_loader_fuzz", "filled-file", EncodeState(test::FilledState(1), protector, fuzz::kStateNonce));
    seeds.Write("state_loader_fuzz", "filled-body", EncodeStateBody(test::FilledState(2), protector));
    seeds.Write("state_loader_fuzz", "fresh-body", EncodeStateBody(WizardState{}, protector));
}

TOrderMessage SampleOrder() {
    TOrderMessage m;
    m.NetStamp = {1029384756, 17};
    m.Customer = test::SampleCustomer();
    m.Payment = test::SampleCardPayment();
    m.ProductNumber = 41;
    return m;
}

// Every reply carries the same stamp, status and texts; only the URL and the presence of a
// signature vary. UpdateVersion is not set here, so no seed made by this function adds that
// optional part.
TVersionReply SampleVersionReply(std::string url, bool signature) {
    TVersionReply r;
    r.NetStamp = {1029384756, 17};
    r.UpdateStatus = 1;
    r.DownloadUrl = std::move(url);
    r.PostDownloadMessage = "Run SETUP.EXE to install version 2.1.";
    r.ContactTexts[0] = "Sales";
    r.ContactTexts[1] = "sales@vendor.example";
    if (signature) {
        // The signature must exist before its size can be asked for. Its bytes are a plain
        // pattern, 1, 8, 15 and so on, wrapping at 256 (index 37 gives 260, stored as 4), not the
        // result of any signing.
        r.UpdateSignature.emplace();
        for (size_t i = 0; i < r.UpdateSignature->size(); ++i) (*r.UpdateSignature)[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    return r;
}

void WriteRecordSeeds(const SeedWriter& seeds) {
    // Gives the encoder a zero-filled buffer of exactly the record's size, to be written from
    // offset 0. Bytes an encoder leaves alone are therefore zero and the seed is the same on every
    // run.
    auto record = [](size_t size, auto encode) {
        Bytes b(size);
        encode(b);
        return b;
    };
    const std::string target = "order_records_fuzz";
    seeds.Write(target, "customer-sample", {0}, record(kCustomerRecordSize, [](Bytes& b) { EncodeCustomerRecord(test::SampleCustomer(), b, 0); }));
    seeds.Write(target, "customer-filled", {0}, record(kCustomerRecordSize, [](Bytes& b) { EncodeCustomerRecord(test::FilledCustomer(3), b, 0); }));
    seeds.Write(target, "payment-sample", {1}, record(kPaymentRecordSize, [](Bytes& b) { EncodePaymentRecord(test::SampleCardPayment(), b, 0); }));
    seeds.Write(target, "payment-filled", {1}, record(kPaymentRecordSize, [](Bytes& b) { EncodePaymentRecord(test::FilledOrder(3).Payment, b, 0); }));
    seeds.Write(target, "lines-filled", {2}, record(kOrderLinesRecordSize, [](Bytes& b) { EncodeOrderLines(test::FilledOrder(3).Lines, b, 0); }));
    seeds.Write(target, "card-sample", {3}, record(kCardDetailsRecordSize, [](Bytes& b) { EncodeCardDetails(test::SampleCardPayment().Card, b, 0); }));
}

// Builds each message once and reuses it at three depths: bare encodings for the decoders, tokens
// for the receivers, and sequences of tokens for the exchanges. Changing a value here changes
// seeds in several corpora.
void WriteMessageSeeds(const SeedWriter& seeds) {
    TStatusRequest status;
    status.FirstRequest = 1;
    status.Reference1 = 4711;
    status.Reference2 = 12;
    status.ReferenceText = "A-4711";
    status.RequestTime = 46003.5;
    status.ProductNumber = 41;
    status.NetStamp = {1029384756, 17};
    TReceiptData receipt;
    receipt.NetStamp = {1029384756, 17};
    receipt.Reference1 = 4711;
    receipt.Reference2 = 12;
    receipt.Flags = TReceiptData::kComplete;
    receipt.ReferenceText = "A-4711";
    receipt.ProofOfPurchase = "POP-0001-2301-41";
    receipt.MerchantNumber = "Merchant 990011";
    const TServerMessage message{"Your order awaits approval; please try again later.", 1};
    const TErrorReport error{"The order could not be stored.", "database busy"};
    TVersionRequest request;
    request.ProductNumber = 41;
    request.PublishedVersion = 2.0f;
    request.PublishedRelease = 3;
    request.CheckCount = 5;
    const TVersionReply reply = SampleVersionReply("user:secret@ftp.vendor.example/pub/SETUP.EXE", true);

    const std::string target = "token_messages_fuzz";
    // The selectors 0 to 6 follow the cases of the switch in token_messages_fuzz: {2} before a
    // receipt reaches the TReceiptData decoder. If the cases there are reordered, these must
    // follow, or the payloads land in the wrong decoder.
    seeds.Write(target, "order", {0}, SampleOrder().Encode());
    seeds.Write(target, "status-request", {1}, status.Encode());
    seeds.Write(target, "receipt", {2}, receipt.Encode());
    seeds.Write(target, "message", {3}, message.Encode());
    seeds.Write(target, "error-report", {4}, error.Encode());
    seeds.Write(target, "version-request", {5}, request.Encode());
    seeds.Write(target, "version-reply", {6}, reply.Encode());

    // This target gets the encoded reply without a selector. The seeds differ in their URL: user
    // and password, neither, a lone word before the @ with a port, and a file named after the
    // Windows device CON.
    seeds.Write("version_reply_fuzz", "credentials", reply.Encode());
    seeds.Write("version_reply_fuzz", "anonymous", SampleVersionReply("ftp.vendor.example/pub/SETUP.EXE", false).Encode());
    seeds.Write("version_reply_fuzz", "port", SampleVersionReply("secret@ftp.vendor.example:2121/SETUP.EXE", false).Encode());
    seeds.Write("version_reply_fuzz", "device-name", SampleVersionReply("ftp.vendor.example/pub/CON.EXE", false).Encode());
    seeds.Write("version_reply_fuzz", "current", [] {
        TVersionReply r;
        r.NetStamp = {1029384756, 17};
        return r.Encode();
    }());

    // Whole exchanges as the receivers see them: a piece seed, the accepted set, then tokens.
    auto token = [](uint8_t type, const Bytes& payload) {
        return BuildNetToken(MakeNetTokenHeader(type, 2301), fuzz::kTokenPassword, payload);
    };
    // Joins tokens back to back in the order given, with nothing between them, as they would
    // follow each other on a connection.
    auto concat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::string receive = "net_token_receive_fuzz";
    // The third byte goes with the kind of token: 0 for what an order client receives, 1 for a
    // version reply, 2 for the requests a server receives.
    seeds.Write(receive, "order-wait-receipt", {0x01, 0x02, 0},
                concat({token(ntWait, EncodeWaitNotice()), token(ntReceipt, receipt.Encode())}));
    seeds.Write(receive, "order-message", {0x03, 0x04, 0}, token(ntMessage, message.Encode()));
    seeds.Write(receive, "order-error-report", {0x05, 0x06, 0}, token(ntErrorReport, error.Encode()));
    seeds.Write(receive, "version-reply", {0x07, 0x08, 1}, token(ntVersionReply, reply.Encode()));
    seeds.Write(receive, "server-order-status", {0x09, 0x0A, 2},
                concat({token(ntOrder, SampleOrder().Encode()), token(ntStatusRequest, status.Encode())}));
    seeds.Write(receive, "server-version-request", {0x0B, 0x0C, 2}, token(ntVersionRequest, request.Encode()));

    // Whole conversations as the exchanges see them: a mode byte, a piece seed, then replies.
    TReceiptData incomplete = receipt;
    // Only the flags differ from the full receipt, so the incomplete and the complete one in the
    // same conversation carry the same references.
    incomplete.Flags = 0;
    const Bytes complete = token(ntReceipt, receipt.Encode());
    const std::string order = "order_exchange_fuzz";
    seeds.Write(order, "complete", {0x00, 0x01, 0x02}, complete);
    seeds.Write(order, "pending-complete", {0x01, 0x03, 0x04}, complete);
    // The longest conversation: an incomplete receipt, two wait notices, then the complete receipt
    // that ends it.
    seeds.Write(order, "incomplete-wait-polls", {0x10, 0x05, 0x06},
                concat({token(ntReceipt, incomplete.Encode()), token(ntWait, EncodeWaitNotice()),
                        token(ntWait, EncodeWaitNotice()), complete}));
    seeds.Write(order, "message-keeps", {0x00, 0x07, 0x08}, token(ntMessage, message.Encode()));
    // Differs from the seed before it in the text and in the message's second field, 0 here and 1
    // there, so both values are covered.
    seeds.Write(order, "message-discards", {0x00, 0x09, 0x0A},
                token(ntMessage, TServerMessage{"Your order was refused.", 0}.Encode()));
    seeds.Write(order, "error-report", {0x01, 0x0B, 0x0C}, token(ntErrorReport, error.Encode()));
    // Keeps the first 40 bytes of a valid token, so the reply breaks off partway. The token must
    // be at least that long for the iterator range to be valid.
    seeds.Write(order, "lost-mid-reply", {0x80, 0x0D, 0x0E}, Bytes(complete.begin(), complete.begin() + 40));
    const std::string version = "version_exchange_fuzz";
    seeds.Write(version, "reply", {0x00, 0x01, 0x02}, token(ntVersionReply, reply.Encode()));
    seeds.Write(version, "pending-reply", {0x01, 0x03, 0x04}, token(ntVersionReply, reply.Encode()));
    seeds.Write(version, "refusal", {0x00, 0x05, 0x06}, token(ntMessage, message.Encode()));
    seeds.Write(version, "error-report", {0x00, 0x07, 0x08}, token(ntErrorReport, error.Encode()));
    seeds.Write(version, "half-then-silence", {0x40, 0x09, 0x0A},
                Bytes(complete.begin(), complete.begin() + 30));
}

}  // namespace

// Returns 2 for wrong usage, 1 when reading, building or writing fails, and 0 once all seeds are
// written.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kdw_fuzz_seeds SOURCE_DIR OUTPUT_DIR\n";
        return 2;
    }
    try {
        const fs::path source = argv[1];
        const SeedWriter seeds(argv[2]);
        // The example is read before the first seed is written, so a wrong SOURCE_DIR fails with
        // the output untouched. A later failure leaves the files written up to then.
        WriteConfigSeeds(seeds, ReadText(source / "examples" / "vendor.toml"));
        WriteStateSeeds(seeds);
        WriteRecordSeeds(seeds);
        WriteMessageSeeds(seeds);
    } catch (const std::exception& e) {
        std::cerr << "kdw_fuzz_seeds: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
