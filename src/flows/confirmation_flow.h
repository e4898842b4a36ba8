// The order confirmation mail of a completed online order as a flow: sent at once through the
// mail form, or kept in CONFIRM.TXT and sent again when the host resumes pending work.
#pragma once

#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "files/file_layer.h"
#include "flows/flow_prompts.h"

namespace kdw {

// Mails `bodyLines` when the configuration asks for confirmations; true when the mail went
// out or none is wanted. Unless `noKeep` is set (or no later attempts are configured) the mail
// is kept first and released once the server took it. Never raises: a failure is a warning.
bool SendConfirmationMail(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard,
                          const std::vector<std::string>& bodyLines, bool noKeep);

// The later attempt for a kept confirmation: gives up when the attempts have run out, clears
// one whose file is gone, otherwise asks whether the user is connected, counts the attempt and
// sends the file; once sent the file goes. A file that cannot be read is warned of and counts
// as an attempt too, so that its warnings end with the attempts.
void ResumeKeptConfirmation(FlowPrompts& prompts, FileLayer& files, TKDWizard& wizard);

// No confirmation waits, or its later attempts have run out.
bool KeptConfirmationSettled(const TKDWizard& wizard);

}  // namespace kdw
