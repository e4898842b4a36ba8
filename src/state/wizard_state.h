// The wizard's persistent state: what survives from one run of the host program to the next.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "orders/customer_record.h"
#include "orders/pending_order.h"
#include "protocol/text_field_widths.h"

namespace kdw {

// StateFlags bits.
enum : uint32_t {
    sfVersionInfoReceived = 0x01,
    sfAgreementDeclined = 0x02,
    sfAgreementShown = 0x10,
    sfApprovalPending = 0x40,
    sfConfirmPending = 0x80,
    sfSurveySent = 0x100,
    sfNewVersionNoted = 0x200,
};

inline constexpr size_t kLastServerMax = 48;

struct SurveyAnswers {
    std::array<uint8_t, 8> Answers{};
    std::array<bool, 20> ApplicationTypes{};
    std::array<bool, 8> SystemTypes{};
    bool SurveyDone = false;

    bool operator==(const SurveyAnswers&) const = default;
};

struct WizardState {
    // The customer's details and the 64 bytes stored and sent with them.
    TCustomerInfo Customer;
    std::array<uint8_t, kCustomerExtraSize> CustomerExtra{};
    std::array<std::string, 8> ContactTexts;
    std::array<int32_t, 2> NetStamp{};
    std::array<int32_t, 16> UserBuckets{};
    uint16_t UserFlags = 0;
    uint32_t StateFlags = 0;
    SurveyAnswers Survey;
    // The order being processed, from the finished payment page until it is completed.
    std::optional<TPendingOrder> PendingOrder;
    std::string LastServer;  // max 48
    uint16_t ConfirmRetries = 0;
    uint16_t UploadRetries = 0;
    uint32_t CompletedUploads = 0;
    double LastUploadAttempt = 0;  // date-time values: days since 1899-12-30, time as fraction
    double LastUploadSuccess = 0;
    uint32_t VersionUpgradeCount = 0;
    double LastVersionUpgrade = 0;
    uint32_t CheckCount = 0;       // completed version checks
    double LastCheckDate = 0;
    // The last version reply's message, shown after its download instead of the install hint.
    std::string PostDownloadMessage;  // max 255
    float PublishedVersion = 0;    // the configuration's published version seen at the last load
    // Modules (bit n = module n) owned now and bought at some earlier time.
    uint64_t ModulesOwned = 0;
    uint64_t ModulesBoughtBefore = 0;

    const std::string& Contact(ContactText t) const { return ContactTexts[static_cast<size_t>(t)]; }

    // Item by item: storage is checked against this (a state comes back whole or not at all).
    bool operator==(const WizardState&) const = default;
};

}  // namespace kdw
