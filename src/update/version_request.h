// The version request the wizard sends: what it knows of the installed product and its checks.
#pragma once

#include "core/kdw_wizard.h"
#include "protocol/version_messages.h"

namespace kdw {

// The NetStamp, the product's number, published version and release, the count of new
// published versions noted and of completed checks; the further wizard data stays zero.
TVersionRequest BuildVersionRequest(const TKDWizard& wizard);

}  // namespace kdw
