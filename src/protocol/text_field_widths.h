// The widths of the texts that the order and version messages carry and the saved state keeps:
// the customer's extra bytes, the post-download message and the vendor's eight contact texts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kdw {

// The eight contact texts, in sent and stored order, with their widths.
enum class ContactText {
    ServiceUSPhone, ServiceEMail, ServiceFax, ServicePhone, SupportEMail, SupportFax, SupportPhone, RefundPage
};
inline constexpr std::array<uint8_t, 8> kContactTextWidths{12, 24, 12, 12, 24, 12, 12, 64};

inline constexpr size_t kCustomerExtraSize = 64;
inline constexpr size_t kPostDownloadMessageMax = 255;

}  // namespace kdw
