// The application's exception handler: whatever the window working with sockets installed.
#include "win/net/application_errors.h"

#include <windows.h>

#include <exception>
#include <string>

#include "core/export_frame.h"

namespace kdw {

namespace {

TApplicationExceptionHandler& Handler() {
    static TApplicationExceptionHandler handler;
    return handler;
}

}  // namespace

TApplicationExceptionHandler SetApplicationExceptionHandler(TApplicationExceptionHandler handler) {
    TApplicationExceptionHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void HandleApplicationException(TComponent* sender) noexcept {
    std::string message = kUnexpectedFailureMessage;
    try {
        throw;
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    ReportApplicationError(sender, message);
}

void ReportApplicationError(TComponent* sender, std::string_view message) noexcept {
    try {
        if (Handler()) {
            Handler()(sender, message);
        } else {
            const std::string line = std::string(message) + "\n";
            OutputDebugStringA(line.c_str());
        }
    } catch (...) {
        // A failing handler has nowhere further to report to.
    }
}

}  // namespace kdw
