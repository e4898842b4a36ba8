// Where failures go that have no caller to return to: exceptions raised while the hidden
// windows and the time-out timer handle their messages, and those that progress dialogs do
// not catch. By default they are shown in the warning box; a host or a test may take them.
#pragma once

#include <functional>
#include <string_view>

namespace kdw {

class TComponent;

using TApplicationExceptionHandler = std::function<void(TComponent* sender, std::string_view message)>;

// Replaces the handler; an empty one restores the warning box.
void SetApplicationExceptionHandler(TApplicationExceptionHandler handler);

// Passes the exception being handled (call inside a catch block) to the handler. Never throws.
void HandleApplicationException(TComponent* sender) noexcept;

}  // namespace kdw
