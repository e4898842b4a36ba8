// Printer enumeration through the spooler.
#include "win/print/printer_lookup.h"

#include <windows.h>
#include <winspool.h>

#include <vector>

namespace kdw {

std::vector<PrinterIdentity> InstalledPrinters() {
    const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
    DWORD needed = 0, count = 0;
    // This call passes no buffer and is expected to fail; it only reports how many bytes the list
    // takes.
    EnumPrintersA(flags, nullptr, 2, nullptr, 0, &needed, &count);
    std::vector<PrinterIdentity> printers;
    if (needed == 0) return printers;
    std::vector<BYTE> buffer(needed);
    if (!EnumPrintersA(flags, nullptr, 2, buffer.data(), needed, &needed, &count)) return printers;
    // The structures point to strings inside the same buffer, so names and ports are copied into
    // the result before it goes.
    const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
        if (!info[i].pPrinterName) continue;
        printers.push_back({info[i].pPrinterName, info[i].pPortName ? info[i].pPortName : ""});
    }
    return printers;
}

std::optional<std::string> DefaultPrinterName() {
    DWORD size = 0;
    // Asks for the length, which includes the terminating null; the name is cut at that null
    // below.
    GetDefaultPrinterA(nullptr, &size);
    if (size == 0) return std::nullopt;
    std::string name(size, '\0');
    if (!GetDefaultPrinterA(name.data(), &size)) return std::nullopt;
    name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
    return name;
}

PrinterIdentity FindPrinter(const std::string& requested) {
    // The default printer is looked up only when no name was requested.
    return ChoosePrinter(requested, requested.empty() ? DefaultPrinterName() : std::nullopt, InstalledPrinters());
}

}  // namespace kdw
