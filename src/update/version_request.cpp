// Building the version request from the wizard's configuration and state.
#include "update/version_request.h"

namespace kdw {

TVersionRequest BuildVersionRequest(const TKDWizard& wizard) {
    const WizardState& state = wizard.State();
    TVersionRequest r;
    r.NetStamp = state.NetStamp;
    r.ProductNumber = wizard.ProductNumber();
    r.PublishedVersion = wizard.PublishedVersion();
    r.PublishedRelease = wizard.PublishedRelease();
    r.NewVersionsNoted = state.VersionUpgradeCount;
    r.CheckCount = state.CheckCount;
    return r;
}

}  // namespace kdw
