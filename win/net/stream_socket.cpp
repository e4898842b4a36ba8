// TStreamSocket: listen, connect, send, receive and close on a TCP socket in asynchronous mode.
#include "win/net/stream_socket.h"

#include "win/net/sock_ctrl.h"
#include "net/sock_error.h"
#include "net/sock_messages.h"
#include "win/net/winsock_api.h"

namespace kdw {

namespace {

constexpr int kListenBacklog = 5;

}  // namespace

std::unique_ptr<TSocketBase> TStreamSocket::Create(TSockCtrl* owner) { return std::make_unique<TStreamSocket>(owner); }

void TStreamSocket::CreateHandle() {
    handle_ = WinsockAPI().socket(AF_INET, SOCK_STREAM, 0);
    // A failed socket() returns INVALID_SOCKET, a handle value, so it is turned into the
    // SOCKET_ERROR or 0 form that the other calls pass to CheckResult.
    CheckResult(handle_ == INVALID_SOCKET ? SOCKET_ERROR : 0, 0, kSockCreateTemplate);
}

void TStreamSocket::ResolveAddress(const std::string& hostName, uint16_t port, const std::string& serviceName,
                                   std::string& ipText) {
    TWinsockAPI& api = WinsockAPI();
    uint32_t address = 0;
    if (!hostName.empty()) {
        address = Owner()->LookupHost(hostName);
        in_addr resolved{};
        resolved.s_addr = address;
        // inet_ntoa returns a buffer owned by the library, which a later call may overwrite, so
        // the text is copied into ipText at once.
        const char* dotted = api.inet_ntoa(resolved);
        ipText = dotted ? dotted : "";
    } else if (ipText.empty()) {
        RaiseSockMessage(kSockNoAddressMessage);
    } else if (ipText != "0.0.0.0") {
        address = static_cast<uint32_t>(api.inet_addr(ipText.c_str()));
    }
    if (!serviceName.empty()) port = Owner()->LookupServiceByName(serviceName);
    SockAddr().sin_family = AF_INET;
    SockAddr().sin_addr.s_addr = address;
    // Both port sources are in host order until here. Port 21 (0x0015) is stored as the bytes 00
    // 15, while the address from inet_addr is already in network order.
    SockAddr().sin_port = api.htons(port);
}

void TStreamSocket::Listen(const std::string& hostName, uint16_t port, const std::string& serviceName,
                           std::string& ipText) {
    if (!WinsockStarted()) RaiseSockError(kWsaNotInitialised, 0);
    CreateHandle();
    ResolveAddress(hostName, port, serviceName, ipText);
    TWinsockAPI& api = WinsockAPI();
    try {
        CheckResult(api.bind(handle_, reinterpret_cast<const sockaddr*>(&SockAddr()), sizeof(sockaddr_in)), 0,
                    kSockBindTemplate);
    } catch (...) {
        CloseAfterFailure();
        throw;
    }
    // Events are requested before listen, so the first client cannot arrive unannounced. The call
    // also makes the socket non-blocking.
    api.WSAAsyncSelect(handle_, Owner()->WindowHandle(), WM_SOCKSELECT, kListenEventMask);
    try {
        CheckResult(api.listen(handle_, kListenBacklog), 0, kSockListenTemplate);
        Owner()->DoInfo(this, siListening);
    } catch (...) {
        if (IsOpen()) CloseAfterFailure();
        throw;
    }
}

void TStreamSocket::Connect(const std::string& hostName, uint16_t port, const std::string& serviceName,
                            std::string& ipText) {
    if (!WinsockStarted()) RaiseSockError(kWsaNotInitialised, 0);
    // Tested before CreateHandle, which would overwrite handle_ and lose the open connection.
    if (connected_) RaiseSockError(kWsaIsConnected, 0);
    CreateHandle();
    Owner()->DoInfo(this, siLookup);
    ResolveAddress(hostName, port, serviceName, ipText);
    TWinsockAPI& api = WinsockAPI();
    // This makes the socket non-blocking, so connect below normally returns at once with the
    // would-block error, which CheckResult is told to accept.
    api.WSAAsyncSelect(handle_, Owner()->WindowHandle(), WM_SOCKSELECT, kClientEventMask);
    Owner()->StartTimeOut();
    try {
        Owner()->DoInfo(this, siConnecting);
        try {
            CheckResult(api.connect(handle_, reinterpret_cast<const sockaddr*>(&SockAddr()), sizeof(sockaddr_in)),
                        kWsaWouldBlock, kSockConnectTemplate);
        } catch (...) {
            CloseAfterFailure();
            throw;
        }
    } catch (...) {
        // The outer catch also covers an exception from DoInfo, where nothing else would stop the
        // timer. After a failed connect, Close has usually stopped it already.
        Owner()->StopTimeOut();
        throw;
    }
}

int TStreamSocket::Send(const void* buffer, int count) {
    Owner()->DoInfo(this, siSending);
    // Tested after DoInfo, so a close during that call is noticed. An unconnected socket gives 0
    // here, while Receive raises an error.
    if (handle_ == INVALID_SOCKET || !connected_) return 0;
    try {
        return CheckResult(WinsockAPI().send(handle_, static_cast<const char*>(buffer), count, 0), kWsaWouldBlock,
                           kSockSendTemplate);
    } catch (...) {
        CloseAfterFailure();
        throw;
    }
}

int TStreamSocket::Receive(void* buffer, int count) {
    Owner()->DoInfo(this, siReceiving);
    try {
        // Raised inside the try, so a handle that is open but not connected is closed as well
        // before the error goes on.
        if (handle_ == INVALID_SOCKET || !connected_) RaiseSockMessage(kSockNotOpenMessage);
        return CheckResult(WinsockAPI().recv(handle_, static_cast<char*>(buffer), count, 0), kWsaWouldBlock,
                           kSockReceiveTemplate);
    } catch (...) {
        CloseAfterFailure();
        throw;
    }
}

void TStreamSocket::Close() {
    if (!WinsockStarted() || handle_ == INVALID_SOCKET) return;
    TSockCtrl* owner = Owner();
    if (owner->OnRead) {
        // The reader takes what is still waiting. A reader that takes nothing ends the loop:
        // closing must not spin forever on bytes nobody will read.
        uint16_t waiting = BytesAvailable();
        // With 300 bytes waiting and 200 read, 100 are left and the loop goes on; if the next read
        // takes none, 100 >= 100 ends it. New arrivals that outweigh what was read end it too.
        while (waiting > 0) {
            owner->DoRead(this);
            const uint16_t left = BytesAvailable();
            if (left >= waiting) break;
            waiting = left;
        }
        if (handle_ == INVALID_SOCKET) return;  // the reader closed it already
    }
    // Cleared only after the reading loop, because Receive refuses to work once connected_ is
    // false.
    connected_ = false;
    WinsockAPI().closesocket(handle_);
    owner->StopTimeOut();
    owner->DoInfo(this, siClosed);
    handle_ = INVALID_SOCKET;
    // Posted, not sent: the message is handled later from the queue and carries a bare pointer, so
    // this object must still exist by then.
    PostMessageA(owner->WindowHandle(), WM_SOCKCLOSED, 0, reinterpret_cast<LPARAM>(this));
}

void TStreamSocket::CloseAfterFailure() noexcept {
    try {
        Close();
    } catch (...) {
        // The failure that led here is the one to report.
    }
}

}  // namespace kdw
