// What the exchange fuzz targets share: a wizard with a card order over memory, whose tokens use
// the seed corpus's password, and the input's layout: a mode byte, a piece seed, then replies.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "exchange/exchange_output.h"
#include "fuzz_support.h"
#include "sample_config.h"
#include "sample_order.h"

namespace kdw::fuzz {

inline constexpr int32_t kExchangeProductCode = 2301;

struct FuzzShop {
    test::MemoryHost host;
    MemoryStateStore store;
    std::unique_ptr<TKDWizard> wizard;

    explicit FuzzShop(bool approvalPending) {
        static const std::vector<uint8_t> configFile = [] {
            ConfigFile c = test::SampleConfig();
            c.SetText(ConfigField::TransactionPassword, std::string(kTokenPassword));
            c.SetNumber(ConfigField::ProductCode, kExchangeProductCode);
            c.SetNumber(ConfigField::ServerTimeOut, 30);
            return EncodeConfigFile(c, BuildConfigKey());
        }();
        host.files[host.directory + "KDWIZARD.CFG"] = configFile;
        wizard = std::make_unique<TKDWizard>(nullptr, host, store);
        wizard->LoadConfig();
        wizard->StoreCustomerInfo(test::SampleCustomer());
        TPendingOrder order;
        order.Payment = test::SampleCardPayment();
        wizard->StorePendingOrder(order);
        if (approvalPending) {
            wizard->SetStateFlags(sfApprovalPending, 0);
            wizard->SetLastServer("10.0.0.5");
        }
    }
};

// The input: a mode byte (the target's own switches), two bytes of piece seed, then the
// server's bytes.
struct ExchangeInput {
    uint8_t Mode = 0;
    uint32_t Seed = 0;
    std::span<const uint8_t> Replies;

    ExchangeInput(const uint8_t* data, size_t size) {
        InputReader in(data, size);
        Mode = in.Byte();
        Seed = in.Seed16();
        Replies = in.Rest();
    }
};

// What an exchange handed its window, apart from the timers (a reply cut in two restarts the
// reply time-out once more; nothing else may differ).
struct Handed {
    std::vector<uint8_t> Bytes;
    std::vector<ExchangeLogLine> Log;

    void Add(ExchangeOutput out) {
        Bytes.insert(Bytes.end(), out.Bytes.begin(), out.Bytes.end());
        Log.insert(Log.end(), out.Log.begin(), out.Log.end());
    }
    bool operator==(const Handed&) const = default;
};

}  // namespace kdw::fuzz
