// The error report's field texts and its printout.
#include "report/error_report.h"

#include "common/format.h"
#include "config/config_file.h"
#include "core/kdw_wizard.h"
#include "report/error_report_messages.h"
#include "report/kdg_report.h"
#include "report/print_abort.h"
#include "state/wizard_state.h"

namespace kdw {

namespace {

// Builds the texts of an error report and prints them. MakeErrorReportFields collects them from
// the configuration, the wizard's state and the server's error text and handler; PrintErrorReport
// takes the finished fields and reads neither configuration nor state. The printout depends on the
// order of its calls, since font, indent and tab stops set on the report apply to what is printed
// afterwards.
constexpr float kValueStopInches = 0.9f;
constexpr float kSecondStopInches = 3.0f;

std::string NamedNumber(const ConfigFile& config, ConfigField name, ConfigField number) {
    const std::string text = config.Text(name);
    // Without a name the number is dropped too, so the field stays empty instead of showing "
    // (12)".
    if (text.empty()) return {};
    return Format(kErrorReportNamedNumberTemplate, {text, static_cast<long long>(config.Number(number))});
}

}  // namespace

ErrorReportFields MakeErrorReportFields(const ConfigFile& config, const WizardState& state,
                                        std::string_view errorText, std::string_view errorHandler) {
    ErrorReportFields f;
    // substr takes at most what is there, so a shorter or empty text is copied whole.
    f.Error = std::string(errorText.substr(0, kErrorTextMax));
    f.Vendor = NamedNumber(config, ConfigField::VendorName, ConfigField::VendorNumber);
    f.Product = NamedNumber(config, ConfigField::ProductName, ConfigField::ProductCode);
    f.Handler = std::string(errorHandler.substr(0, kErrorHandlerMax));
    f.Server = state.LastServer;
    // The arguments follow the template's order of telephone, e-mail and fax, which is not the
    // order of ContactText. All three are plain strings to Format, so a swap would go unnoticed.
    f.TechSupport = Format(kErrorReportSupportTemplate, {state.Contact(ContactText::SupportPhone),
                                                         state.Contact(ContactText::SupportEMail),
                                                         state.Contact(ContactText::SupportFax)});
    return f;
}

ErrorReportFields MakeErrorReportFields(const TKDWizard& wizard, std::string_view errorText,
                                        std::string_view errorHandler) {
    return MakeErrorReportFields(wizard.Config(), wizard.State(), errorText, errorHandler);
}

bool PrintErrorReport(TComponent* owner, ReportCanvas& canvas, ReportUserInterface& windows,
                      const ErrorReportFields& fields, const std::string& caption) {
    try {
        TKDGReport report(owner, canvas, windows);
        report.SetTitle(kErrorPrintoutTitle);
        report.BeginDoc();
        report.SetFont(kErrorPrintoutFontName, kErrorPrintoutHeadingSize, fsBold);
        report.PrintCentered(Format(kErrorPrintoutHeadingTemplate, {caption}));
        report.NewLine();
        report.NewLine();
        // Stops depend on the printer's resolution, so they come after BeginDoc.
        report.AddTab(taLeft, kValueStopInches);
        report.AddTab(taLeft, kSecondStopInches);
        // Ends the heading's 18-point bold; without it the whole body would be printed that way.
        report.SetFont(kErrorPrintoutFontName, kErrorPrintoutTextSize, 0);

        report.PrintWrapped(kErrorLabel, false);
        // Every line of the error text starts at the value column, the first beside the label.
        report.SetIndent(kValueStopInches);
        report.PrintWrapped(fields.Error, false);
        report.NewLine();
        report.NewLine();
        // Back to the left margin, or the labels below and the support text would start at the
        // value column.
        report.SetIndent(0);

        // Prints one label with its value at a tab stop, then calls NewLine lineBreaks times.
        // Vendor and product pass 1 and so stay together with the handler; handler and server pass
        // 2, which sets off what follows them.
        const auto labelled = [&](const char* label, const std::string& value, int lineBreaks) {
            report.PrintWrapped(label, false);
            report.PrintTab(1, value);
            for (int i = 0; i < lineBreaks; ++i) report.NewLine();
        };
        labelled(kVendorLabel, fields.Vendor, 1);
        labelled(kErrorPrintoutProductLabel, fields.Product, 1);
        labelled(kHandlerLabel, fields.Handler, 2);
        labelled(kServerLabel, fields.Server, 2);

        report.PrintWrapped(fields.TechSupport, false);
        report.NewLine();
        report.EndDoc();
        return true;
    } catch (const ESilentAbort&) {
        // Reached only by the user's abort, which skips the rest of the printout including EndDoc;
        // the report object is already destroyed here.
        return false;
    }
}

}  // namespace kdw
