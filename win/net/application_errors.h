// Where failures go that have no caller to return to: exceptions raised while the hidden
// windows and the time-out timer handle their messages, those that progress dialogs do not
// catch, and a failed accept. The socket layer shows nothing itself: the window that is
// working with sockets installs a handler that shows them (a progress form shows a warning).
#pragma once

#include <functional>
#include <string_view>

namespace kdw {

class TComponent;

using TApplicationExceptionHandler = std::function<void(TComponent* sender, std::string_view message)>;

// Replaces the handler and returns the one it replaces. Without a handler a failure goes to
// the debugger's output only.
TApplicationExceptionHandler SetApplicationExceptionHandler(TApplicationExceptionHandler handler);

// Passes the exception being handled (call inside a catch block) to the handler. Never throws.
void HandleApplicationException(TComponent* sender) noexcept;

// Passes a failure message to the handler. Never throws.
void ReportApplicationError(TComponent* sender, std::string_view message) noexcept;

}  // namespace kdw
