// Every text the report printer shows or prints by itself, in one place for review.
#pragma once

namespace kdw {

// Reports and their abort dialog.
inline constexpr const char* kTabMissingMessage = "Tab does not exist!";
inline constexpr const char* kUntitledDocument = "Untitled";
inline constexpr const char* kPrintingFrameCaption = "PRINTING";
inline constexpr const char* kPrintingPageTemplate = "PRINTING - Page %d";
inline constexpr const char* kPrinterPortJoin = " to ";
inline constexpr const char* kDocumentLabel = "Doc:";
inline constexpr const char* kPrinterLabel = "Printer:";
inline constexpr const char* kAbortButtonCaption = "&Abort";

// The agreement printout.
inline constexpr const char* kAgreementTitle = "Software License Agreement";
inline constexpr const char* kAgreementFontName = "Arial";
inline constexpr int kAgreementFontSize = 10;

// Printer failures.
inline constexpr const char* kNoPrinterMessage = "No printer is installed. Please install a printer and try again.";
inline constexpr const char* kPrinterNotInstalledTemplate = "The printer \"%s\" is not installed.";
inline constexpr const char* kPrinterUnavailableTemplate = "The printer \"%s\" cannot be opened.";
inline constexpr const char* kPrintJobFailedTemplate = "The printer \"%s\" could not print the document.";
inline constexpr const char* kNotPrintingMessage = "No document is being printed.";
inline constexpr const char* kSilentAbortMessage = "Printing was aborted.";

}  // namespace kdw
