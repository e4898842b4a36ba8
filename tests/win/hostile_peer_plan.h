// What the hostile peer that with_hostile_peer.sh starts does with the next connection, and
// where it listens.
#pragma once

#include <string>

#include "online_order_fixture.h"

namespace kdw::test {

inline bool HostilePeerRunning() { return !Environment("KDW_TEST_PEER_PORT").empty(); }

inline long HostilePeerPort() { return std::stol(Environment("KDW_TEST_PEER_PORT")); }

// "garbage", "endless", "silent", "cut N", "stall N", "reset N" or "tls-cut N" (see hostile_peer.py).
inline void SetHostilePeerPlan(const std::string& plan) { WriteFileText(Environment("KDW_TEST_PEER_PLAN"), plan + "\n"); }

}  // namespace kdw::test
