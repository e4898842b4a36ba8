// Shared time-out timer: one thread timer of one second, alive while any time-out is armed.
#include "win/net/sock_timeouts.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "win/net/application_errors.h"
#include "win/net/sock_ctrl.h"

namespace kdw {

namespace {

struct TArmed {
    TSockCtrl* Ctrl;
    uint64_t Serial;  // tells a re-armed (or new, reused-address) component from the visited one
};

struct TTimeOutState {
    std::vector<TArmed> armed;  // most recently armed first
    uint64_t nextSerial = 1;
    UINT_PTR timer = 0;
};

TTimeOutState& State() {
    static TTimeOutState state;
    return state;
}

bool StillArmed(const TArmed& entry) {
    const auto& armed = State().armed;
    return std::any_of(armed.begin(), armed.end(),
                       [&](const TArmed& e) { return e.Ctrl == entry.Ctrl && e.Serial == entry.Serial; });
}

void CALLBACK TimeOutTick(HWND, UINT, UINT_PTR, DWORD) {
    // Handlers may arm, disarm or destroy components: visit a copy, and only entries that are
    // still armed as they were when the tick began.
    const std::vector<TArmed> visit = State().armed;
    for (const TArmed& entry : visit) {
        if (!StillArmed(entry)) continue;
        try {
            entry.Ctrl->TickTimeOut();
        } catch (...) {
            HandleApplicationException(entry.Ctrl);
        }
    }
}

void Remove(TSockCtrl* ctrl) {
    auto& armed = State().armed;
    armed.erase(std::remove_if(armed.begin(), armed.end(), [&](const TArmed& e) { return e.Ctrl == ctrl; }),
                armed.end());
}

}  // namespace

void ArmTimeOut(TSockCtrl& ctrl) {
    TTimeOutState& state = State();
    Remove(&ctrl);
    state.armed.insert(state.armed.begin(), TArmed{&ctrl, state.nextSerial++});
    ctrl.armed_ = true;
    ctrl.secondsLeft_ = ctrl.timeOut_;
    ctrl.timedOut_ = false;
    if (state.timer == 0) state.timer = SetTimer(nullptr, 0, 1000, TimeOutTick);
}

void DisarmTimeOut(TSockCtrl& ctrl) {
    TTimeOutState& state = State();
    Remove(&ctrl);
    ctrl.armed_ = false;
    if (state.armed.empty() && state.timer != 0) {
        KillTimer(nullptr, state.timer);
        state.timer = 0;
    }
}

int ArmedTimeOutCount() { return static_cast<int>(State().armed.size()); }

bool SharedTimeOutTimerRunning() { return State().timer != 0; }

}  // namespace kdw
