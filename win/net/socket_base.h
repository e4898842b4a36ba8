// TSocketBase: one open connection or listening socket, reporting to the component that owns
// its events; and TSocketList, the server's list of accepted connections.
#pragma once

#include <windows.h>
#include <winsock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kdw {

class TSockCtrl;
class TSocketBase;

// The class of socket objects a component creates: a factory standing for the class.
using TSocketClass = std::unique_ptr<TSocketBase> (*)(TSockCtrl* owner);

class TSocketBase {
public:
    // A new object: no handle, family internet, port and address 0, not connected.
    explicit TSocketBase(TSockCtrl* owner);
    // Closes an open handle without any event.
    virtual ~TSocketBase();
    TSocketBase(const TSocketBase&) = delete;
    TSocketBase& operator=(const TSocketBase&) = delete;

    // The byte count sent; 0 when the socket would block or is not connected.
    virtual int Send(const void* buffer, int count) = 0;
    // The byte count received; 0 when nothing is waiting or the peer has closed.
    virtual int Receive(void* buffer, int count) = 0;
    virtual void Listen(const std::string& hostName, uint16_t port, const std::string& serviceName,
                        std::string& ipText) = 0;
    virtual void Connect(const std::string& hostName, uint16_t port, const std::string& serviceName,
                         std::string& ipText) = 0;
    virtual void Close() = 0;

    int LastError() const { return lastError_; }
    void SetLastError(int error) { lastError_ = error; }
    SOCKET Handle() const { return handle_; }
    // Takes over a handle (the server's accepted connections).
    void SetHandle(SOCKET handle) { handle_ = handle; }
    bool IsOpen() const { return handle_ != INVALID_SOCKET; }
    TSockCtrl* Owner() const { return owner_; }
    sockaddr_in& SockAddr() { return sockAddr_; }
    bool Connected() const { return connected_; }
    void SetConnected(bool connected) { connected_ = connected; }

    // The local end of the open handle: dotted address and port; empty and 0 when closed.
    std::string LocalAddress();
    uint16_t LocalPort();
    // Bytes waiting to be read, as a 16-bit count that stops at 65535 instead of wrapping.
    uint16_t BytesAvailable();
    // True only when the handle is open and the library reports no byte waiting. Raises nothing:
    // a failed query answers false, so that the caller goes on as if data could be there.
    bool NothingWaiting();
    // Asks the system to hold up to `bytes` received and not yet read (on a listening socket, for
    // every connection it accepts from then on). Raises nothing: a refusal leaves the system's
    // own size, which only makes a fast transfer take more reads. Answers whether it was taken.
    bool SetReceiveBufferSize(int bytes);

    // For a call result of -1: fetches the error number into LastError and returns 0 when it is
    // the tolerated one, otherwise raises it under the template. Any other result clears
    // LastError and is returned unchanged.
    int CheckResult(int result, int tolerated, int templateNumber);

protected:
    SOCKET handle_ = INVALID_SOCKET;
    bool connected_ = false;

private:
    int lastError_ = 0;
    TSockCtrl* owner_;
    sockaddr_in sockAddr_{};
};

// Owns the socket objects it holds.
class TSocketList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    TSocketBase* Items(int index) const { return items_[static_cast<size_t>(index)].get(); }
    TSocketBase* Add(std::unique_ptr<TSocketBase> socket);
    // The object with this handle, or none.
    TSocketBase* FindByHandle(SOCKET handle) const;
    bool Contains(const TSocketBase* socket) const;
    // Destroys the object if it is in the list and packs the list.
    void Remove(const TSocketBase* socket);
    void Clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<TSocketBase>> items_;
};

// Sends from the front of `queue` what the socket takes now and drops it from the queue; the rest
// waits for the socket's next write notification. A socket error raises as Send does.
void SendFromQueue(TSocketBase& socket, std::vector<uint8_t>& queue);

}  // namespace kdw
