// The decisions and log texts of the connection routines that need no window: which server is
// tried next, what is logged, and whether a failure tries another server or gives up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kdw {

enum TLogKind { lkInfo, lkError };

inline constexpr const char* kTimedOutLogText = "The Network Connection Timed Out";
// Logged when a server is given by name, before its address is looked up.
inline constexpr const char* kLookupLogText = "DNS Lookup: Resolving Domain Name";

// "INFO:" or "ERROR:", a tab, then the text.
std::string LogLineText(TLogKind kind, std::string_view text);

std::string ConnectingLogText(std::string_view kindName, int attempt);
// The waiting notice names at least 60 seconds.
std::string WaitNoticeLogText(int seconds);
std::string ConnectedLogText(std::string_view kindName, int attempt);
std::string UnableToConnectLogText(std::string_view kindName, int attempt);
std::string DisconnectedLogText(std::string_view kindName, int attempt);
// The final message when no server is left, "|" marking the line break of the warning box.
std::string UnableToConnectMessage(std::string_view productName, std::string_view kindName);

// The client settings of one connection attempt.
struct TConnectAttempt {
    std::string Address;
    std::string Port;
    int TimeOut = 0;
};

// Picks a server at random (seeded with the given value), removes it from the list, counts the
// attempt and returns the settings for the client. No attempt when the list is empty.
std::optional<TConnectAttempt> TakeNextServer(std::vector<std::string>& servers, int& attempt, int seconds,
                                              uint16_t port, uint32_t seed);

enum TAfterFailure { afTryNext, afGiveUp };

// After a failed or timed-out attempt: another server when any is left, otherwise give up.
TAfterFailure AfterFailure(const std::vector<std::string>& servers);

}  // namespace kdw
