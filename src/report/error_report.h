// The error report a server sent back: the texts its dialog shows, and its printout.
#pragma once

#include <string>
#include <string_view>

#include "common/component.h"
#include "report/report_canvas.h"
#include "report/report_user_interface.h"

namespace kdw {

struct ConfigFile;
struct WizardState;
class TKDWizard;

inline constexpr size_t kErrorTextMax = 255;
inline constexpr size_t kErrorHandlerMax = 48;

// The report's texts, one per field of the dialog.
struct ErrorReportFields {
    std::string Error;        // the server's error text
    std::string Vendor;       // "VendorName (VendorNumber)", empty without a vendor name
    std::string Product;      // "ProductName (ProductCode)", empty without a product name
    std::string Handler;      // the server-side handler that raised the error
    std::string Server;       // the server of the order in progress
    std::string TechSupport;  // how to reach technical support

    bool operator==(const ErrorReportFields&) const = default;
};

// The error text and handler are cut to 255 and 48 characters, the widths the server's
// report carries. The support text names technical support's telephone, e-mail and fax.
ErrorReportFields MakeErrorReportFields(const ConfigFile& config, const WizardState& state,
                                        std::string_view errorText, std::string_view errorHandler);
ErrorReportFields MakeErrorReportFields(const TKDWizard& wizard, std::string_view errorText,
                                        std::string_view errorHandler);

// Prints the report under the heading "<caption> Error Printout". Returns false when the user
// aborted the printout (which ends quietly); other failures pass on.
bool PrintErrorReport(TComponent* owner, ReportCanvas& canvas, ReportUserInterface& windows,
                      const ErrorReportFields& fields, const std::string& caption);

}  // namespace kdw
