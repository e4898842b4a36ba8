// The kept order confirmation: the mail in CONFIRM.TXT beside the host program and the
// ConfirmPending flag in the wizard state. They change in an order that keeps them agreeing
// whichever step fails: the file is written whole before the flag is set, and the flag is
// cleared before the file goes. With the flag set the file holds every mail still owed; with it
// clear a file left behind is never read (the next keep writes it anew).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/kdw_wizard.h"
#include "files/file_layer.h"

namespace kdw {

class KeptConfirmation {
public:
    KeptConfirmation(FileLayer& files, TKDWizard& wizard);

    const std::string& Path() const { return path_; }
    bool Present();
    // The kept mail's lines; raises EKDWError when the file cannot be read.
    std::vector<std::string> Read();
    // Keeps `lines` as the whole file, then sets the flag (counting the attempts afresh).
    // Raises EKDWError when either cannot be stored.
    void Keep(const std::vector<std::string>& lines);
    // Writes `lines` in place of the kept mail; the flag stays as it is.
    void Rewrite(const std::vector<std::string>& lines);
    // Clears the flag, then removes the file. Raises EKDWError when the flag cannot be stored
    // (the file then stays kept) or the file cannot be removed.
    void Release();

private:
    FileLayer& files_;
    TKDWizard& wizard_;
    std::string path_;
};

// Sends an order confirmation with `send`, keeping it first unless `noKeep` is set or no later
// attempts are configured. A mail already kept stays in front of the new one; once the new one
// went out the file goes back to what it held before (or is released when it held nothing).
// Failures go to `warn`; a mail that cannot be kept is still sent. Returns whether it was sent.
bool SendKeepingConfirmation(KeptConfirmation& kept, TKDWizard& wizard, const std::vector<std::string>& bodyLines,
                             bool noKeep, const std::function<bool()>& send,
                             const std::function<void(const std::string&)>& warn);

}  // namespace kdw
