// Where a printout goes: the current printer, or a named one; optionally into a file instead
// of the printer's queue (the printer driver's own output, e.g. PostScript), for a person or a
// test to look at without paper.
#pragma once

#include <string>

namespace kdw {

struct PrintTarget {
    std::string printer;     // empty: the current printer
    std::string outputFile;  // empty: the printer's queue; otherwise a Windows path
};

}  // namespace kdw
