// TSocketBase: handle, address and error state shared by socket objects; TSocketList.
#include "win/net/socket_base.h"

#include <algorithm>

#include "net/sock_error.h"
#include "net/sock_messages.h"
#include "win/net/winsock_api.h"

namespace kdw {

// Keeps the handle a socket object owns, answers queries about it and turns failed library calls
// into exceptions. The address, port and byte count queries go through CheckResult, which records
// the error number; NothingWaiting and SetReceiveBufferSize bypass it and leave that number as it
// was. TSocketList holds its sockets by unique pointer, so an address returned by Add stays valid
// while the list grows, until the object is removed.
TSocketBase::TSocketBase(TSockCtrl* owner) : owner_(owner) { sockAddr_.sin_family = AF_INET; }

TSocketBase::~TSocketBase() {
    if (handle_ == INVALID_SOCKET || !WinsockLoaded()) return;
    try {
        WinsockAPI().closesocket(handle_);
    } catch (...) {
        // A destructor has nobody to report to; the handle dies with the library.
    }
}

int TSocketBase::CheckResult(int result, int tolerated, int templateNumber) {
    if (result == SOCKET_ERROR) {
        lastError_ = WinsockAPI().WSAGetLastError();
        // With 10035 (would block) tolerated, a result of -1 becomes 0 while LastError stays
        // 10035, which tells it from a genuine 0. Callers that pass 0 tolerate no real error
        // number.
        if (lastError_ == tolerated) return 0;
        RaiseSockError(lastError_, templateNumber);
    }
    lastError_ = 0;
    return result;
}

std::string TSocketBase::LocalAddress() {
    if (handle_ == INVALID_SOCKET) return {};
    TWinsockAPI& api = WinsockAPI();
    sockaddr_in local{};
    int length = sizeof local;
    CheckResult(api.getsockname(handle_, reinterpret_cast<sockaddr*>(&local), &length), 0, kSockGetNameTemplate);
    // The library reuses the buffer behind this pointer, so the text is copied into a string at
    // once.
    const char* dotted = api.inet_ntoa(local.sin_addr);
    return dotted ? std::string(dotted) : std::string();
}

uint16_t TSocketBase::LocalPort() {
    if (handle_ == INVALID_SOCKET) return 0;
    TWinsockAPI& api = WinsockAPI();
    sockaddr_in local{};
    int length = sizeof local;
    CheckResult(api.getsockname(handle_, reinterpret_cast<sockaddr*>(&local), &length), 0, kSockGetNameTemplate);
    // The port arrives in network byte order: port 80 would read as 20480 on a little-endian
    // processor without the conversion.
    return api.ntohs(local.sin_port);
}

uint16_t TSocketBase::BytesAvailable() {
    if (handle_ == INVALID_SOCKET) return 0;
    u_long count = 0;
    CheckResult(WinsockAPI().ioctlsocket(handle_, FIONREAD, &count), 0, kSockBytesWaitingTemplate);
    // A 16-bit count; 65536 bytes waiting must not read as none, so it stops at the top.
    return count > 0xFFFFu ? uint16_t{0xFFFF} : static_cast<uint16_t>(count);
}

bool TSocketBase::NothingWaiting() {
    if (handle_ == INVALID_SOCKET || !WinsockStarted()) return false;
    u_long count = 0;
    return WinsockAPI().ioctlsocket(handle_, FIONREAD, &count) == 0 && count == 0;
}

bool TSocketBase::SetReceiveBufferSize(int bytes) {
    if (handle_ == INVALID_SOCKET || !WinsockStarted()) return false;
    return WinsockAPI().setsockopt(handle_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&bytes),
                                   static_cast<int>(sizeof bytes)) == 0;
}

TSocketBase* TSocketList::Add(std::unique_ptr<TSocketBase> socket) {
    items_.push_back(std::move(socket));
    return items_.back().get();
}

TSocketBase* TSocketList::FindByHandle(SOCKET handle) const {
    for (const auto& s : items_)
        if (s->Handle() == handle) return s.get();
    return nullptr;
}

bool TSocketList::Contains(const TSocketBase* socket) const {
    return std::any_of(items_.begin(), items_.end(), [&](const auto& s) { return s.get() == socket; });
}

void TSocketList::Remove(const TSocketBase* socket) {
    // Erasing destroys the socket, and its destructor closes a handle that is still open; the
    // caller's pointer must not be used afterwards.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [&](const auto& s) { return s.get() == socket; }),
                 items_.end());
}

void SendFromQueue(TSocketBase& socket, std::vector<uint8_t>& queue) {
    while (!queue.empty()) {
        const int sent = socket.Send(queue.data(), static_cast<int>(queue.size()));
        // Nothing was taken, so the loop stops instead of spinning, and the remaining bytes keep
        // their order.
        if (sent <= 0) return;
        // If 10000 bytes are queued and 4096 are sent, 5904 move to the front for the next try.
        // Erasing after each send also means that a later exception leaves only unsent bytes
        // queued.
        queue.erase(queue.begin(), queue.begin() + sent);
    }
}

}  // namespace kdw
