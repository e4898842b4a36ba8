// Raising socket failures with their table messages.
#include "net/sock_error.h"

#include "net/sock_messages.h"

namespace kdw {

void RaiseSockError(int error, int templateNumber) { throw ESockError(SockErrorMessage(error, templateNumber)); }

void RaiseSockMessage(int number) { throw ESockError(std::string(SockMessageText(number))); }

}  // namespace kdw
