// Choice of the printer a report prints on.
#include "report/printer_choice.h"

#include <algorithm>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "report/report_messages.h"

namespace kdw {

namespace {

// Printer names compare without regard to case, as the system's printer names do.
const PrinterIdentity* Find(const std::vector<PrinterIdentity>& installed, const std::string& name) {
    // The wanted name is folded once here; each installed name is folded as it is compared.
    const std::string key = UpperCase(name);
    auto it = std::find_if(installed.begin(), installed.end(),
                           [&](const PrinterIdentity& p) { return UpperCase(p.device) == key; });
    // The pointer leads into the caller's vector, so ChoosePrinter copies the entry before it
    // returns.
    return it == installed.end() ? nullptr : &*it;
}

}  // namespace

PrinterIdentity ChoosePrinter(const std::string& requested, const std::optional<std::string>& defaultPrinter,
                              const std::vector<PrinterIdentity>& installed) {
    // A printer asked for by name has no fallback: if it is missing, the call raises even when a
    // default exists.
    if (!requested.empty()) {
        if (const PrinterIdentity* p = Find(installed, requested)) return *p;
        if (installed.empty()) throw EKDWError(kNoPrinterMessage);
        throw EKDWError(Format(kPrinterNotInstalledTemplate, {requested}));
    }
    // A default that is not in the installed list raises nothing; the first installed printer is
    // taken instead.
    if (defaultPrinter && !defaultPrinter->empty()) {
        if (const PrinterIdentity* p = Find(installed, *defaultPrinter)) return *p;
    }
    if (installed.empty()) throw EKDWError(kNoPrinterMessage);
    return installed.front();
}

}  // namespace kdw
