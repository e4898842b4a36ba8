// Every text of the error report, the dialog's and the printout's, in one place for review.
#pragma once

namespace kdw {

// The field texts.
inline constexpr const char* kErrorReportNamedNumberTemplate = "%s (%d)";
inline constexpr const char* kErrorReportSupportTemplate =
    "To resolve this problem, please call Ferngate Technical Support at %s, or send the above infomation "
    "(and a short narrative describing what you were doing when the error occured) via e-mail to %s or fax to %s.";

// The dialog.
inline constexpr const char* kErrorFrameCaption = "APPLICATION ERROR";
inline constexpr const char* kErrorLabel = "Error:";
inline constexpr const char* kVendorLabel = "Vendor:";
inline constexpr const char* kProductLabel = "Product:";
inline constexpr const char* kHandlerLabel = "Handler:";
inline constexpr const char* kServerLabel = "Server:";
inline constexpr const char* kErrorPrintButtonCaption = "&Print";
inline constexpr const char* kErrorCloseButtonCaption = "&Close";

// The printout. It uses the dialog's labels, but its "Product" has no colon.
inline constexpr const char* kErrorPrintoutTitle = "Error PrintOut";
inline constexpr const char* kErrorPrintoutHeadingTemplate = "%s Error Printout";
inline constexpr const char* kErrorPrintoutFontName = "Arial";
inline constexpr int kErrorPrintoutHeadingSize = 18;
inline constexpr int kErrorPrintoutTextSize = 11;
inline constexpr const char* kErrorPrintoutProductLabel = "Product";

}  // namespace kdw
