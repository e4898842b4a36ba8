// The tests' own build of the DLL polls for the approval every tenth of a second, so that a
// wait of twenty-odd notices takes seconds instead of a minute.
#include "win/forms/order_transaction_form.h"

namespace kdw {

UINT ApprovalPollMillis() { return 100; }

}  // namespace kdw
