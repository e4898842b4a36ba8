// ESockError, the exception class of every socket failure, and the routines that raise it.
#pragma once

#include <string>

#include "common/kdw_error.h"

namespace kdw {

// The error number travels inside the message text; the class has no number field.
class ESockError : public EKDWError {
public:
    explicit ESockError(const std::string& message) : EKDWError(message) {}
};

// Raises ESockError with SockErrorMessage(error, templateNumber).
[[noreturn]] void RaiseSockError(int error, int templateNumber);

// Raises ESockError with a fixed message of the table ("No address specified", ...).
[[noreturn]] void RaiseSockMessage(int number);

}  // namespace kdw
