// The printed order form: how to send it (by payment kind), the customer's details beside the
// ordered items and totals, the vendor's contact line, and lines for signature and date.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/component.h"
#include "orders/customer_record.h"
#include "orders/order_lines.h"
#include "orders/payment_info.h"
#include "pricing/country_list.h"
#include "report/report_canvas.h"
#include "report/report_user_interface.h"

namespace kdw {

class TKDWizard;

// Everything the form prints; read only.
struct OrderFormInputs {
    // Product and vendor data of the configuration.
    std::string ProductName;
    int32_t VendorNumber = 0;
    std::string VendorName;
    int16_t HomeCountryId = 0;
    int32_t ProductCode = 0;
    int32_t ProductNumber = 0;
    float PublishedVersion = 0;
    uint16_t PublishedRelease = 0;
    std::string VendorEMailAddress;
    std::string VendorPhoneNumber;
    std::string VendorExtension;
    std::string VendorFaxNumber;
    // "Address1, ..., Country" as the wizard forms it.
    std::string VendorAddressLine;

    TCustomerInfo Customer;
    TPaymentInfo Payment;
    OrderLines Lines;
    std::array<int32_t, 2> NetStamp{};
    CountryList Countries;
};

// The inputs for the order the wizard keeps pending: its configuration, the customer's details,
// the pending order's payment record and lines, NetStamp and the country list.
OrderFormInputs OrderFormInputsFrom(const TKDWizard& wizard);

// Prints the form as the document "Order Form". Returns true when it printed to the end, false
// when the user aborted (quietly); other failures pass on.
bool PrintOrderForm(TComponent* owner, ReportCanvas& canvas, ReportUserInterface& windows,
                    const OrderFormInputs& inputs);

// The wizard's print-order-form operation: prints the pending order's form and, when it printed
// to the end, finishes the order (empties the pending records and writes the state).
bool PrintPendingOrderForm(TKDWizard& wizard, ReportCanvas& canvas, ReportUserInterface& windows);

}  // namespace kdw
