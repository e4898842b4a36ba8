// The library's general error class: every failure inside Kdw32 is raised as EKDWError or a
// descendant, and only the export frame catches it.
#pragma once

#include <stdexcept>
#include <string>

namespace kdw {

// What is said of a failure that is no EKDWError (an exception of another kind, or none): by the
// export frame, and by windows whose own handlers catch it.
inline constexpr const char* kUnexpectedFailureMessage = "An unexpected internal error occurred";

class EKDWError : public std::runtime_error {
public:
    explicit EKDWError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kdw
