// The order confirmation mail sent through the mail form (the flow in flows/confirmation_flow
// decides when, and keeps it in CONFIRM.TXT for later attempts).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/kdw_wizard.h"

namespace kdw {

// Sends the confirmation with `bodyLines` to the vendor's confirmation address in the mail
// form over `owner`; true when the server took it.
bool MailOrderConfirmation(HWND owner, const TKDWizard& wizard, const std::vector<std::string>& bodyLines);

}  // namespace kdw
