// The library's general error class: every failure inside Kdw32 is raised as EKDWError or a
// descendant, and only the export frame catches it.
#pragma once

#include <stdexcept>
#include <string>

namespace kdw {

class EKDWError : public std::runtime_error {
public:
    explicit EKDWError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kdw
