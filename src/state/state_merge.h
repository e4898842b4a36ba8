// Puts this program's changes to the wizard state onto a state another copy of the host program
// saved meanwhile, part by part, so that neither program's changes are lost.
#pragma once

#include <string>
#include <vector>

#include "state/wizard_state.h"

namespace kdw {

struct StateMerge {
    WizardState merged;                  // theirs, with this program's changes put back on it
    std::vector<std::string> conflicts;  // the parts both changed, differently; they keep theirs
};

// `base` is the state as this program last loaded or saved it, `ours` the same with this
// program's changes since, `theirs` what the other program saved meanwhile.
StateMerge MergeStates(const WizardState& base, const WizardState& ours, const WizardState& theirs);

}  // namespace kdw
