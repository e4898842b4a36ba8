// The routines with which every progress dialog connects to one of several equivalent servers
// in random order, logs its progress as "INFO:" and "ERROR:" lines and gives up with a message.
// They report to the form through ConnectionReport and show nothing themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win/net/connection_report.h"
#include "win/net/net_client.h"

namespace kdw {

// Connects the client to a server taken at random from the list (and removed from it), after
// counting the attempt and logging it. Does nothing when the list is empty. A failure to start
// the connection (such as a failed host lookup) is raised to the caller.
void ConnectNextServer(ConnectionReport& report, TKDGNetClient& client, std::string_view kindName, int& attempt,
                       int seconds, uint16_t port, std::vector<std::string>& servers);

// Evaluates a connect outcome (OnConnect). Connected: empties the list, logs and returns true.
// Otherwise logs the failure and tries the next server or, with none left, gives up through
// AbortConnection with `unreachableMessage`; returns false.
bool HandleConnect(ConnectionReport& report, TKDGNetClient& client, std::string_view kindName, int attempt,
                   std::vector<std::string>& servers, std::string_view unreachableMessage);

// Gives up on the current server after a time-out: closes its socket, logs, then the next
// server or AbortConnection with the failure message.
void HandleTimeOut(ConnectionReport& report, TKDGNetClient& client, std::string_view failureMessage,
                   std::vector<std::string>& servers);

// Ends the form's work: the client reads no more, a connected one is closed, and the form gives
// up with the message.
void AbortConnection(ConnectionReport& report, TKDGNetClient& client, std::string_view message);

}  // namespace kdw
