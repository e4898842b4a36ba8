// TStreamSocket: a TCP socket in asynchronous mode; its events go to the owner's hidden window.
#pragma once

#include "win/net/socket_base.h"

namespace kdw {

class TStreamSocket : public TSocketBase {
public:
    using TSocketBase::TSocketBase;

    // The class value for components: creates a TStreamSocket.
    static std::unique_ptr<TSocketBase> Create(TSockCtrl* owner);

    int Send(const void* buffer, int count) override;
    int Receive(void* buffer, int count) override;
    // Binds to the resolved address and listens (backlog 5) for accept and close events.
    void Listen(const std::string& hostName, uint16_t port, const std::string& serviceName,
                std::string& ipText) override;
    // Starts a non-blocking connect; the outcome arrives later as a connect event.
    void Connect(const std::string& hostName, uint16_t port, const std::string& serviceName,
                 std::string& ipText) override;
    // Lets a reader take what is waiting, closes the handle, and posts WM_SOCKCLOSED.
    void Close() override;

    // Fills SockAddr: the host name looked up (its dotted text written back to ipText), else
    // the dotted ipText ("0.0.0.0" meaning any address); the service name looked up, else port.
    void ResolveAddress(const std::string& hostName, uint16_t port, const std::string& serviceName,
                        std::string& ipText);

private:
    void CreateHandle();
    // Closes after a failure; a second failure while closing must not hide the first.
    void CloseAfterFailure() noexcept;
};

}  // namespace kdw
