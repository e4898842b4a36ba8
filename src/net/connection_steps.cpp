// Texts and choices of the connection routines.
#include "net/connection_steps.h"

#include "common/format.h"
#include "net/server_pick.h"

namespace kdw {

// Builds the log and warning texts of connection attempts and works through a list of servers
// until none is left. TakeNextServer hands out one entry and erases it from the caller's list;
// AfterFailure looks at that same list, so an entry is not picked twice and an emptied list means
// giving up. The attempt counter also belongs to the caller, and the text functions only print the
// number they are given.
std::string LogLineText(TLogKind kind, std::string_view text) {
    return std::string(kind == lkError ? "ERROR:\t" : "INFO:\t") + std::string(text);
}

std::string ConnectingLogText(std::string_view kindName, int attempt) {
    return Format("Connecting to %s Server #%d...", {std::string(kindName), static_cast<long long>(attempt)});
}

std::string WaitNoticeLogText(int seconds) {
    // Prints the larger of seconds and 60: 15 gives 60, 90 gives 90.
    return Format("<<This can take up to %d seconds>>", {static_cast<long long>(seconds > 60 ? seconds : 60)});
}

std::string ConnectedLogText(std::string_view kindName, int attempt) {
    return Format("Connected to %s Server #%d", {std::string(kindName), static_cast<long long>(attempt)});
}

std::string UnableToConnectLogText(std::string_view kindName, int attempt) {
    return Format("Unable to Connect to %s Server #%d", {std::string(kindName), static_cast<long long>(attempt)});
}

std::string DisconnectedLogText(std::string_view kindName, int attempt) {
    return Format("Disconnected from %s Server #%d", {std::string(kindName), static_cast<long long>(attempt)});
}

std::string UnableToConnectMessage(std::string_view productName, std::string_view kindName) {
    return Format("%s was unable to connect to|the %s Server at this time!",
                  {std::string(productName), std::string(kindName)});
}

std::optional<TConnectAttempt> TakeNextServer(std::vector<std::string>& servers, int& attempt, int seconds,
                                              uint16_t port, uint32_t seed) {
    // Tested first because PickServerIndex needs a count above 0; attempt stays unchanged on this
    // path.
    if (servers.empty()) return std::nullopt;
    const size_t index = PickServerIndex(seed, servers.size());
    TConnectAttempt next;
    // Copied before the erase, which moves the later entries down onto this index.
    next.Address = servers[index];
    servers.erase(servers.begin() + static_cast<std::ptrdiff_t>(index));
    next.Port = std::to_string(port);
    next.TimeOut = seconds;
    ++attempt;
    return next;
}

TAfterFailure AfterFailure(const std::vector<std::string>& servers) { return servers.empty() ? afGiveUp : afTryNext; }

}  // namespace kdw
