// The application's exception handler: the warning box unless replaced.
#include "win/net/application_errors.h"

#include <windows.h>

#include <exception>
#include <string>

#include "core/export_frame.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace {

TApplicationExceptionHandler& Handler() {
    static TApplicationExceptionHandler handler;
    return handler;
}

}  // namespace

void SetApplicationExceptionHandler(TApplicationExceptionHandler handler) { Handler() = std::move(handler); }

void HandleApplicationException(TComponent* sender) noexcept {
    std::string message = kUnexpectedFailureMessage;
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    try {
        if (Handler()) Handler()(sender, message);
        else WarningBox(GetActiveWindow(), message);
    } catch (...) {
        // A failing handler has nowhere further to report to.
    }
}

}  // namespace kdw
