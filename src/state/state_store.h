// Where the wizard's persistent state is kept. The wizard only loads and saves through this.
#pragma once

#include "state/wizard_state.h"

namespace kdw {

class StateStore {
public:
    virtual ~StateStore() = default;
    // Fills the state from storage; false when nothing could be loaded (the state is left as
    // given). Damage is raised as EKDWError.
    virtual bool Load(WizardState& state) = 0;
    // Raises EKDWError when the state cannot be written; storage then keeps its last good copy.
    virtual void Save(const WizardState& state) = 0;
};

// Keeps the state for the life of the library only.
class MemoryStateStore : public StateStore {
public:
    bool Load(WizardState& state) override {
        state = stored_;
        return true;
    }
    void Save(const WizardState& state) override { stored_ = state; }

private:
    WizardState stored_;
};

}  // namespace kdw
