// Where the wizard's persistent state is kept. The wizard only loads and saves through this.
#pragma once

#include <string>

#include "state/wizard_state.h"

namespace kdw {

class StateStore {
public:
    virtual ~StateStore() = default;

    // Names the product whose state this is; called once the configuration is read, before Load.
    virtual void Bind(const std::string& productName) { (void)productName; }

    // Fills the state from storage. Returns true when the state can be used: loaded, or fresh
    // because nothing was stored yet. When the newest copy was damaged and an older good copy
    // was used instead, `notice` says so (the host is told; nothing is dropped silently).
    // Raises EKDWError when no good copy is left; the damaged files are kept aside, not deleted.
    virtual bool Load(WizardState& state, std::string& notice) = 0;

    // Raises EKDWError when the state cannot be written; storage then keeps its last good copy.
    virtual void Save(const WizardState& state) = 0;
};

// Keeps the state for the life of the library only.
class MemoryStateStore : public StateStore {
public:
    bool Load(WizardState& state, std::string&) override {
        state = stored_;
        return true;
    }
    void Save(const WizardState& state) override { stored_ = state; }

private:
    WizardState stored_;
};

}  // namespace kdw
