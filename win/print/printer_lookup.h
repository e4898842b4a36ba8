// The printers Windows knows: the installed ones with their ports, and the default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "report/printer_choice.h"

namespace kdw {

std::vector<PrinterIdentity> InstalledPrinters();
std::optional<std::string> DefaultPrinterName();

// The printer a report prints on (see ChoosePrinter): requested, else the current one.
PrinterIdentity FindPrinter(const std::string& requested);

}  // namespace kdw
