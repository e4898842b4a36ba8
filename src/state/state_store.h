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

    // Writes the state. When another copy of the host program saved since this one loaded, this
    // copy's changes go onto that program's state and `state` comes back with both. Raises
    // EKDWError when the state cannot be written; storage then keeps its last good copy and
    // `state` is as it was, unless the save was refused because both programs changed the same
    // part: `state` then holds the other program's state with this copy's other changes, which
    // the next save writes.
    virtual void Save(WizardState& state) = 0;
    // For a state the caller does not keep.
    void Save(const WizardState& state) {
        WizardState copy = state;
        Save(copy);
    }
};

// Keeps the state for the life of the library only.
class MemoryStateStore : public StateStore {
public:
    bool Load(WizardState& state, std::string&) override {
        state = stored_;
        return true;
    }
    using StateStore::Save;
    void Save(WizardState& state) override { stored_ = state; }

private:
    WizardState stored_;
};

}  // namespace kdw
