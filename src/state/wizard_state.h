// The wizard's persistent state: what survives from one run of the host program to the next.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// The eight contact texts, in stored order, with their widths.
enum class ContactText {
    ServiceUSPhone, ServiceEMail, ServiceFax, ServicePhone, SupportEMail, SupportFax, SupportPhone, RefundPage
};
inline constexpr std::array<uint8_t, 8> kContactTextWidths{12, 24, 12, 12, 24, 12, 12, 64};

struct WizardState {
    std::array<std::string, 8> ContactTexts;
    uint32_t StateFlags = 0;
    float PublishedVersion = 0;  // the configuration's version seen at the last load

    const std::string& Contact(ContactText t) const { return ContactTexts[static_cast<size_t>(t)]; }
};

}  // namespace kdw
