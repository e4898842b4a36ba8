// The order confirmation mail of a completed online order: sent at once, or kept in
// CONFIRM.TXT beside the host program and sent again when the host resumes pending work.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/kdw_wizard.h"

namespace kdw {

// Mails `bodyLines` to the vendor's confirmation address when the configuration asks for
// confirmations; true when the mail went out or none is wanted. Unless `noKeep` is set (or no
// later attempts are configured) the mail is kept in CONFIRM.TXT with ConfirmPending set
// before it is sent, and released again once the server took it, so that neither a failed
// send nor a host that ends meanwhile loses it. A mail already kept stays in front of it.
// Never raises: a failure of the mail leaves the order as it is.
bool SendOrderConfirmation(HWND owner, TKDWizard& wizard, const std::vector<std::string>& bodyLines, bool noKeep);

// The later attempt for a kept confirmation: gives up when the attempts have run out, clears
// a confirmation whose file is gone, otherwise asks whether the user is connected, counts the
// attempt and sends the file; once sent the file is deleted.
void ResumeConfirmation(HWND owner, TKDWizard& wizard);

// No confirmation waits, or its later attempts have run out.
bool ConfirmationSettled(const TKDWizard& wizard);

}  // namespace kdw
