// ConnectionReport: what the connection routines tell the form they work for. The routines
// own no window: the form logs the lines, starts the next attempt when it gets to it, and shows
// the message it gives up with.
#pragma once

#include <string_view>

#include "net/connection_steps.h"

namespace kdw {

class ConnectionReport {
public:
    virtual ~ConnectionReport() = default;

    // One line of the log: the kind's "INFO:" or "ERROR:", a tab and the text.
    virtual void Log(TLogKind kind, std::string_view text) = 0;
    // An empty line between two attempts.
    virtual void LogBlankLine() = 0;
    // The number of lines logged so far.
    virtual int LoggedLines() const = 0;
    // The next server is tried once the current event is handled (the form posts itself
    // WM_CONNECTNEXT).
    virtual void ConnectNextLater() = 0;
    // The work ends: the user is told `message` ("|" starts a new line) and the form ends with
    // Cancel.
    virtual void GiveUp(std::string_view message) = 0;
};

}  // namespace kdw
