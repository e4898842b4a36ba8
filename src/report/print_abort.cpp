// The library-wide abort flag of printing.
#include "report/print_abort.h"

namespace kdw {

namespace {
bool g_aborted = false;
}  // namespace

bool Aborted() { return g_aborted; }

void SetAborted(bool value) { g_aborted = value; }

}  // namespace kdw
