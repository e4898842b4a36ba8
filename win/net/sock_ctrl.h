// TSockCtrl: the abstract socket component. It owns a hidden window that receives the socket
// library's messages, turns them into events on the user-interface thread, waits for host and
// service lookups in a nested message loop, and counts time-outs on the shared one-second timer.
#pragma once

#include <windows.h>
#include <winsock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/component.h"
#include "win/net/socket_base.h"
#include "win/net/sock_types.h"

namespace kdw {

class TSockCtrl : public TComponent {
public:
    // Creates the hidden window and starts the socket library; a refused start-up raises
    // ESockError and no component exists.
    explicit TSockCtrl(TComponent* owner = nullptr);
    // Stops the time-out, destroys the socket, shuts the library down after the last component
    // and releases the window.
    ~TSockCtrl() override;

    HWND WindowHandle() const { return window_; }

    TSockInfoEvent OnInfo;
    TSocketEvent OnDisconnect;
    TSocketEvent OnRead;
    TSocketEvent OnWrite;
    TSocketEvent OnTimeOut;

    // Host name or dotted address; a dotted one goes to IPAddress, anything else to HostName.
    const std::string& Address() const { return address_; }
    void SetAddress(std::string_view address);
    // Port number or service name; the other one is looked up when the library is started.
    const std::string& Port() const { return port_; }
    void SetPort(std::string_view port);
    const std::string& HostName() const { return hostName_; }
    const std::string& IPAddress() const { return ipAddress_; }
    const std::string& ServiceName() const { return serviceName_; }
    uint16_t PortNumber() const { return portNumber_; }

    // The current socket object: the connection (client) or the listening socket (server).
    TSocketBase* Socket() const { return socket_.get(); }
    // The current socket object, created from the socket class when there is none.
    TSocketBase* GetSocket();

    // Set by the user interface to end a wait.
    bool Cancelled() const { return cancelled_; }
    void SetCancelled(bool cancelled) { cancelled_ = cancelled; }
    // Set when the time-out expired or the application is ending; ends waits.
    bool TimedOut() const { return timedOut_; }
    bool TimeOutArmed() const { return armed_; }

    // The first address of the host (network byte order). A failed lookup raises ESockError
    // (11601, or 11603 when it cannot start); a wait ended by Cancelled gives INADDR_NONE.
    uint32_t LookupHost(const std::string& name);
    // Port of a tcp service name (host order), 0 when unknown.
    uint16_t LookupServiceByName(const std::string& name);
    // Name of the tcp service on a port, empty when unknown.
    std::string LookupServiceByPort(uint16_t port);
    // The local host name; empty when the library is not started or the call fails.
    std::string LocalHostName();

    // Arms the time-out of TimeOut seconds (nothing when TimeOut is 0 or OnTimeOut is not set);
    // arming again restarts the count.
    void StartTimeOut();
    void StopTimeOut();

    // Called when a socket object of this component was closed (WM_SOCKCLOSED): its queued
    // network events are dropped.
    virtual void SocketClosed(TSocketBase* socket);
    // A network event from WSAAsyncSelect.
    virtual void SocketEvent(const MSG& message) = 0;
    // Runs the message loop until the lookup task completes, the time-out expires or the wait
    // is cancelled; returns the lookup's error number (10060 after a time-out). Network events
    // arriving meanwhile are queued and replayed after the outermost wait, in arrival order.
    virtual int WaitForLookup(HANDLE task);
    virtual void DoDisconnect(TSocketBase* socket);
    virtual void DoInfo(TSocketBase* socket, TSockInfo info);
    virtual void DoRead(TSocketBase* socket);
    virtual void DoWrite(TSocketBase* socket);
    virtual void DoTimeOut(TSocketBase* socket);

    // Counts one second of the armed time-out; fires the time-out when it runs out.
    void TickTimeOut();
    // The hidden window's messages for this component (the replay of deferred events is done
    // by the window procedure itself, since a handler may destroy the component).
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

protected:
    // A read event without error for a socket with nothing waiting: the library announces data
    // again after every read that leaves some behind, so a reader that takes everything at once
    // leaves a trail of such events. Delivering them would only cost the owner a failed read.
    static bool IsStaleReadEvent(TSocketBase& socket, const MSG& message);

    // Published by the client only.
    int TimeOut() const { return timeOut_; }
    void SetTimeOut(int seconds) { timeOut_ = seconds < 0 ? 0 : seconds; }
    // The socket writes the resolved address back here when it looked a host name up.
    std::string& IPAddressText() { return ipAddress_; }

    std::unique_ptr<TSocketBase> socket_;
    TSocketClass socketClass_;

private:
    friend void ArmTimeOut(TSockCtrl& ctrl);
    friend void DisarmTimeOut(TSockCtrl& ctrl);

    // Waits for a started lookup. Returns its result buffer when it completed; otherwise the
    // library may still write the buffer, so it is kept aside until the completion arrives.
    std::unique_ptr<char[]> AwaitLookup(HANDLE task, std::unique_ptr<char[]> buffer, int& error);

    HWND window_ = nullptr;
    // Expires when the component is destroyed: code that fires an event checks it before it
    // touches the component again, in case a handler destroyed it.
    std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');

    std::string address_;
    std::string port_;
    std::string hostName_;
    std::string ipAddress_ = "0.0.0.0";
    std::string serviceName_;
    uint16_t portNumber_ = 0;

    int timeOut_ = 0;
    int secondsLeft_ = 0;
    bool armed_ = false;
    bool timedOut_ = false;
    bool cancelled_ = false;

    HANDLE asyncTask_ = nullptr;
    int asyncError_ = 0;
};

}  // namespace kdw
