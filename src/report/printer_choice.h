// Which printer is "the current printer": the one asked for, else the system's default, else
// the first one installed; and a clear message when there is none.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kdw {

struct PrinterIdentity {
    std::string device;
    std::string port;
};

// requested: a printer name, or empty for the current printer. defaultPrinter: what the
// system names as its default, if anything. Raises EKDWError with kNoPrinterMessage when no
// printer is installed, and with the not-installed message when the requested one is missing.
PrinterIdentity ChoosePrinter(const std::string& requested, const std::optional<std::string>& defaultPrinter,
                              const std::vector<PrinterIdentity>& installed);

}  // namespace kdw
