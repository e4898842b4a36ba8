// The socket components' shared state, their hidden window class and its window procedure.
#include "win/net/sock_unit.h"

#include <algorithm>
#include <map>
#include <vector>

#include "win/module/code_module.h"
#include "win/net/application_errors.h"
#include "win/net/sock_ctrl.h"

namespace kdw {

namespace {

// Network events held back during a lookup wait sit in one queue shared by all components, and the
// window procedure replays them one at a time once the nesting count is back to zero. While events
// remain, each replay posts a drain message, so the next one comes from a fresh message. Nothing
// here is locked: the functions expect to run on the thread that handles the windows' messages.
// UnregisterSockCtrl has to run before DestroySockWindow, which gives up the window class only
// when the live list is empty.
struct TSockUnitState {
    int nestCount = 0;
    std::deque<TDeferredEvent> deferred;
    std::vector<TSockCtrl*> live;
    bool terminating = false;
    std::map<HANDLE, std::unique_ptr<char[]>> parkedLookups;
};

TSockUnitState& Unit() {
    static TSockUnitState state;
    return state;
}

LRESULT CALLBACK SockWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* ctrl = reinterpret_cast<TSockCtrl*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The pointer is stored after CreateWindowExA returns and cleared before DestroyWindow, so
    // messages sent during creation and destruction take this path.
    if (!ctrl) return DefWindowProcA(window, message, wParam, lParam);
    const LRESULT result = ctrl->HandleMessage(message, wParam, lParam);
    // A handler may have destroyed the component: from here on only the window handle is used.
    if (!Unit().terminating) ReplayDeferredEvent(window);
    return result;
}

bool RegisterSockWindowClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = SockWindowProc;
    wc.hInstance = CodeModule();
    wc.lpszClassName = kSockWindowClass;
    // This runs for every new window; from the second one on the class already exists, which
    // counts as success.
    return RegisterClassA(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

int& SockNestCount() { return Unit().nestCount; }

std::deque<TDeferredEvent>& DeferredEvents() { return Unit().deferred; }

void ForgetDeferredEvents(const TSockCtrl* ctrl) {
    // Entries are blanked, not erased; ReplayDeferredEvent later pops them without delivering
    // anything.
    for (TDeferredEvent& e : Unit().deferred)
        if (e.Ctrl == ctrl) e.Ctrl = nullptr;
}

void ClearDeferredEvents() {
    Unit().deferred.clear();
    Unit().nestCount = 0;
}

void RegisterSockCtrl(TSockCtrl* ctrl) {
    // A flag left over from an earlier quit would make WaitForLookup end at once, so the first
    // component of a new set clears it.
    if (Unit().live.empty()) Unit().terminating = false;
    Unit().live.push_back(ctrl);
}

int UnregisterSockCtrl(TSockCtrl* ctrl) {
    auto& live = Unit().live;
    live.erase(std::remove(live.begin(), live.end(), ctrl), live.end());
    return static_cast<int>(live.size());
}

int LiveSockCtrlCount() { return static_cast<int>(Unit().live.size()); }

HWND CreateSockWindow(TSockCtrl* ctrl) {
    if (!RegisterSockWindowClass()) return nullptr;
    // A message-only window: never shown, never part of a broadcast.
    HWND window = CreateWindowExA(0, kSockWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, CodeModule(), nullptr);
    if (window) SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(ctrl));
    return window;
}

void DestroySockWindow(HWND window) {
    if (window) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
    }
    // The class goes with the last window, so that a library unloaded and loaded again at
    // another address never finds a class whose procedure pointed into the old copy.
    if (Unit().live.empty()) UnregisterClassA(kSockWindowClass, CodeModule());
}

void ReplayDeferredEvent(HWND window) {
    TSockUnitState& unit = Unit();
    if (unit.nestCount > 0 || unit.deferred.empty()) return;
    // The event is copied and popped before delivery, because its handler may start a nested wait
    // that changes the queue.
    TDeferredEvent event = unit.deferred.front();
    unit.deferred.pop_front();
    if (event.Ctrl) {
        TSockCtrl* ctrl = event.Ctrl;
        try {
            ctrl->SocketEvent(event.Message);
        } catch (...) {
            HandleApplicationException(ctrl);
        }
    }
    // With three events queued, the first two replays each post a drain message and the third
    // leaves the queue empty and posts none.
    if (!unit.deferred.empty()) PostDrainToAnyWindow(window);
}

void PostDrainToAnyWindow(HWND preferred) {
    // The handler may have destroyed this window. As the queue is shared, any live component's
    // window can carry on the replay.
    if (preferred && IsWindow(preferred) && PostMessageA(preferred, WM_SOCKDRAIN, 0, 0)) return;
    for (TSockCtrl* ctrl : Unit().live)
        if (ctrl->WindowHandle() && PostMessageA(ctrl->WindowHandle(), WM_SOCKDRAIN, 0, 0)) return;
}

bool& ApplicationTerminating() { return Unit().terminating; }

void ParkLookupBuffer(HANDLE task, std::unique_ptr<char[]> buffer) { Unit().parkedLookups[task] = std::move(buffer); }

// Erasing a task that was never parked does nothing.
void ReleaseLookupBuffer(HANDLE task) { Unit().parkedLookups.erase(task); }

int ParkedLookupCount() { return static_cast<int>(Unit().parkedLookups.size()); }

}  // namespace kdw
