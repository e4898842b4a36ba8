// Connection routines shared by the progress dialogs.
#include "win/net/connection_routines.h"

#include <windows.h>

#include "common/kdw_error.h"
#include "win/crypto/system_random.h"

namespace kdw {

namespace {

// The seed of the choice among the servers left. The tick count alone repeats itself from one
// attempt to the next under some systems' coarse clocks, always putting the same server first.
uint32_t ServerChoiceSeed() {
    uint32_t seed = GetTickCount();
    try {
        uint8_t bytes[4];
        FillSystemRandom(bytes);
        seed ^= static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    } catch (const EKDWError&) {
        // No random source: the tick count still spreads the choice.
    }
    return seed;
}

}  // namespace

void ConnectNextServer(ConnectionReport& report, TKDGNetClient& client, std::string_view kindName, int& attempt,
                       int seconds, uint16_t port, std::vector<std::string>& servers) {
    const std::optional<TConnectAttempt> next = TakeNextServer(servers, attempt, seconds, port, ServerChoiceSeed());
    if (!next) return;
    client.SetAddress(next->Address);
    client.SetPort(next->Port);
    client.SetTimeOut(next->TimeOut);
    if (report.LoggedLines() > 1) report.LogBlankLine();
    report.Log(lkInfo, ConnectingLogText(kindName, attempt));
    report.Log(lkInfo, WaitNoticeLogText(seconds));
    client.Open(&TStreamSocket::Create);
}

bool HandleConnect(ConnectionReport& report, TKDGNetClient& client, std::string_view kindName, int attempt,
                   std::vector<std::string>& servers, std::string_view unreachableMessage) {
    if (client.Connected()) {
        servers.clear();
        report.Log(lkInfo, ConnectedLogText(kindName, attempt));
        return true;
    }
    report.Log(lkError, UnableToConnectLogText(kindName, attempt));
    if (AfterFailure(servers) == afGiveUp)
        AbortConnection(report, client, unreachableMessage);
    else
        report.ConnectNextLater();
    return false;
}

void HandleTimeOut(ConnectionReport& report, TKDGNetClient& client, std::string_view failureMessage,
                   std::vector<std::string>& servers) {
    if (client.Socket()) client.Socket()->Close();
    report.Log(lkError, kTimedOutLogText);
    if (AfterFailure(servers) == afGiveUp) AbortConnection(report, client, failureMessage);
    else report.ConnectNextLater();
}

void AbortConnection(ConnectionReport& report, TKDGNetClient& client, std::string_view message) {
    // The work ends here: closing would hand the bytes still waiting to the form's reader, and a
    // reply it cannot read would abort again, once for every reply a server keeps sending.
    client.OnRead = nullptr;
    if (client.Connected()) client.Close();
    report.GiveUp(message);
}

}  // namespace kdw
