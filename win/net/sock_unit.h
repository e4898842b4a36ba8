// Process-wide state of the socket components: the live components, the wait nesting counter,
// the queue of deferred network events, lookup buffers still owed to the socket library, and
// the hidden windows' class.
#pragma once

#include <windows.h>

#include <cstdint>
#include <deque>
#include <memory>

namespace kdw {

class TSockCtrl;

// A network event that arrived during a wait (or behind queued ones), and the component it was
// addressed to; the component is cleared when its socket closes or it is destroyed.
struct TDeferredEvent {
    TSockCtrl* Ctrl;
    MSG Message;
};

inline constexpr const char* kSockWindowClass = "KdwSockCtrlWindow";

// The wait nesting counter: above 0 while a lookup is waited for.
int& SockNestCount();
std::deque<TDeferredEvent>& DeferredEvents();
// Drops every queued event of the component.
void ForgetDeferredEvents(const TSockCtrl* ctrl);
// Empties the queue and resets the nesting counter.
void ClearDeferredEvents();

// Live components, in creation order; the hidden window class exists while any is alive.
void RegisterSockCtrl(TSockCtrl* ctrl);
// Returns the number of components still alive.
int UnregisterSockCtrl(TSockCtrl* ctrl);
int LiveSockCtrlCount();

// Creates and destroys the hidden window of a component.
HWND CreateSockWindow(TSockCtrl* ctrl);
void DestroySockWindow(HWND window);

// After a message to a hidden window: replays the first deferred event when no wait is in
// progress, and asks for the next replay while events remain.
void ReplayDeferredEvent(HWND window);
// Asks a live component's window to replay the queue (used when the window that was asked
// is gone).
void PostDrainToAnyWindow(HWND preferred);

// Set once the nested loop has seen the application's quit message.
bool& ApplicationTerminating();

// Result buffers of lookups whose wait ended before the socket library answered: kept until
// their completion message arrives, since the library writes into them until then.
void ParkLookupBuffer(HANDLE task, std::unique_ptr<char[]> buffer);
void ReleaseLookupBuffer(HANDLE task);
int ParkedLookupCount();

}  // namespace kdw
