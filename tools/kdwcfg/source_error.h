// The error of a set-up source that cannot be built: "FILE:LINE: FIELD: reason".
#pragma once

#include <stdexcept>

namespace kdw::kdwcfg {

class ESourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kdw::kdwcfg
