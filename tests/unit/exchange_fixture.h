// A wizard with a card order waiting for its upload, over a scratch folder, for the tests of
// the order and version exchanges and the flows around them; server replies as encoded tokens.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "mail/order_confirmation.h"
#include "protocol/net_token.h"
#include "protocol/order_messages.h"
#include "protocol/version_messages.h"
#include "sample_config.h"
#include "sample_order.h"
#include "state_test_support.h"

namespace kdw::test {

// Sets up a wizard that already has its configuration loaded and builds the byte streams a server
// would exchange with it. The configuration, the reply builders and the reader of sent tokens
// share one password and one product code, so a change to either has to reach all three. A test
// creates a Shop, places an order, feeds it encoded replies and decodes what was sent with
// SentTokens.
inline constexpr const char* kExchangePassword = "tx-pass";
inline constexpr int32_t kExchangeProductCode = 7702;

// The timeout, limits and interval (30, 3, 2, 5, 7) all differ, so a test can tell from a count
// which setting was applied.
inline ConfigFile ExchangeConfig() {
    ConfigFile c = OrderContactConfig();
    c.SetText(ConfigField::TransactionPassword, kExchangePassword);
    c.SetNumber(ConfigField::ProductCode, kExchangeProductCode);
    c.SetNumber(ConfigField::ServerTimeOut, 30);
    c.SetText(ConfigField::FallbackServer, "fallback.example");
    c.SetNumber(ConfigField::PayOptions, kPaySendConfirmation);
    c.SetText(ConfigField::OrderEMailAddress, "confirm@harrow.example");
    c.SetNumber(ConfigField::ConfirmRetryLimit, 3);
    c.SetNumber(ConfigField::PrintFormAfterRetries, 2);
    c.SetNumber(ConfigField::UploadRetryLimit, 5);
    c.SetNumber(ConfigField::CheckInterval, 7);
    return c;
}

// The wizard is declared last and so destroyed first, while the host and store it was given still
// exist.
struct Shop {
    StateScratchDir dir;
    MemoryHost host;
    RefusingStore store;
    FsFileLayer files;
    std::unique_ptr<TKDWizard> wizard;

    explicit Shop(const ConfigFile& config = ExchangeConfig()) {
        host.directory = dir.Path("");
        // The file has to be in the host before LoadConfig runs. Directory and name are joined
        // without a separator, so the directory must already end in one.
        host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(config, BuildConfigKey());
        wizard = std::make_unique<TKDWizard>(nullptr, host, store);
        wizard->LoadConfig();
    }
    TKDWizard& W() { return *wizard; }

    // The sample card order, bought once (the listed servers) or twice (the fallback server).
    void PlaceOrder(int16_t quantity = 1) {
        wizard->StoreCustomerInfo(SampleCustomer());
        TPendingOrder order;
        order.Payment = SampleCardPayment();
        // The quantity is narrowed to one byte, so only 0 to 255 survive: 256 would be stored as
        // 0.
        order.Payment.Quantity = static_cast<uint8_t>(quantity);
        order.Lines[0].ItemName = "Quillex Ledger";
        order.Lines[0].UnitPrice = 10.0f;
        wizard->StorePendingOrder(order);
    }
    std::string File(const std::string& name) const { return dir.Path(name); }
};

// A reply as the server sends it.
inline std::vector<uint8_t> ServerToken(uint8_t type, const std::vector<uint8_t>& payload) {
    return BuildNetToken(MakeNetTokenHeader(type, kExchangeProductCode), kExchangePassword, payload);
}

inline std::vector<uint8_t> ReceiptToken(bool complete, const std::string& proof = "PROOF-1234",
                                         int32_t ref1 = 11, int32_t ref2 = 22, const std::string& refText = "RT") {
    TReceiptData r;
    r.NetStamp = {501, 502};
    r.Reference1 = ref1;
    r.Reference2 = ref2;
    // An incomplete receipt differs only in this flag; the references and the proof are filled in
    // either way.
    r.Flags = complete ? TReceiptData::kComplete : 0;
    r.ReferenceText = refText;
    r.ProofOfPurchase = proof;
    r.MerchantNumber = "M-77";
    return ServerToken(ntReceipt, r.Encode());
}

inline std::vector<uint8_t> WaitToken() { return ServerToken(ntWait, EncodeWaitNotice()); }

inline std::vector<uint8_t> MessageToken(const std::string& text, uint8_t keep) {
    TServerMessage m;
    m.Text = text;
    m.Keep = keep;
    return ServerToken(ntMessage, m.Encode());
}

inline std::vector<uint8_t> ErrorToken(const std::string& problem, const std::string& detail) {
    TErrorReport e;
    e.Problem = problem;
    e.Detail = detail;
    return ServerToken(ntErrorReport, e.Encode());
}

// Returned unencoded so that a test can alter fields before VersionReplyToken encodes it.
inline TVersionReply SampleVersionReply(uint8_t status, const std::string& url = "ftp.example/pub/ql.exe") {
    TVersionReply r;
    r.NetStamp = {601, 602};
    r.UpdateStatus = status;
    r.DownloadUrl = url;
    r.PostDownloadMessage = "Run the installer";
    r.ContactTexts = {"555-1", "svc@example", "555-2", "555-3", "sup@example", "555-4", "555-5", "https://r"};
    return r;
}

inline std::vector<uint8_t> VersionReplyToken(const TVersionReply& reply) {
    return ServerToken(ntVersionReply, reply.Encode());
}

// The tokens a client sent, as the server reads them.
inline std::vector<TNetToken> SentTokens(const std::vector<uint8_t>& bytes) {
    // The receiver is set up for the three request types only, not for the reply types built
    // above.
    NetTokenReceiver receiver(NetTokenTypes({ntOrder, ntStatusRequest, ntVersionRequest}), kExchangePassword);
    std::vector<TNetToken> tokens;
    std::span<const uint8_t> rest(bytes);
    while (!rest.empty()) {
        // Feed returns how many bytes it used, and the rest goes into the next pass, so several
        // tokens sent back to back are separated. An unfinished last token is used up but adds no
        // entry, so a truncated send shows as a missing token.
        rest = rest.subspan(receiver.Feed(rest));
        if (receiver.Complete()) tokens.push_back(receiver.Take());
    }
    return tokens;
}

}  // namespace kdw::test
