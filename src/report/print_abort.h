// The user's abort of a printout: the library-wide Aborted flag that the abort dialog sets,
// and the silent abort that a failure becomes once it is set.
#pragma once

#include <exception>

#include "common/kdw_error.h"
#include "report/report_messages.h"

namespace kdw {

// Set by the abort dialog's button; cleared when a report is created. User-interface thread only.
bool Aborted();
void SetAborted(bool value);

// A printout the user aborted: no message is shown for it, and whoever started the printout
// ends its work quietly. It is an EKDWError so that a frame that does not know it still
// catches it.
class ESilentAbort : public EKDWError {
public:
    ESilentAbort() : EKDWError(kSilentAbortMessage) {}
};

// Runs one printing operation. A failure that escapes it while Aborted is set is the job
// falling apart under the user's abort: it becomes ESilentAbort. Otherwise it passes unchanged.
template <class Body>
decltype(auto) AbortAware(Body&& body) {
    try {
        return body();
    } catch (const ESilentAbort&) {
        throw;
    } catch (...) {
        if (Aborted()) throw ESilentAbort();
        throw;
    }
}

}  // namespace kdw
