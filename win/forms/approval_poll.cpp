// The approval poll of the shipped library: every two seconds. It is alone in its file, so a
// program that links an object of its own with this function (the tests' build of the DLL)
// takes that one instead from the library archive.
#include "win/forms/order_transaction_form.h"

namespace kdw {

UINT ApprovalPollMillis() { return 2000; }

}  // namespace kdw
