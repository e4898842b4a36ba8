// The list of components with a running time-out and the one-second timer they share.
#pragma once

namespace kdw {

class TSockCtrl;

// Puts the component at the front of the list (taking it out first if it is already there)
// and starts the shared timer with the first armed component.
void ArmTimeOut(TSockCtrl& ctrl);
// Takes the component out of the list; the timer is killed with the last one.
void DisarmTimeOut(TSockCtrl& ctrl);

int ArmedTimeOutCount();
bool SharedTimeOutTimerRunning();

}  // namespace kdw
