// TWinsockAPI: the socket library bound at run time, function by function on first use, from
// the Windows system directory only; start-up and shut-down of the library.
#pragma once

#include <windows.h>
#include <winsock.h>

#include <array>
#include <string>
#include <string_view>

namespace kdw {

class TWinsockAPI {
public:
    TWinsockAPI() = default;
    // Unloads the library when it was loaded.
    ~TWinsockAPI();
    TWinsockAPI(const TWinsockAPI&) = delete;
    TWinsockAPI& operator=(const TWinsockAPI&) = delete;

    // The address of an export of the library, loading the library first when needed. Raises
    // EKDWError when the library cannot be loaded or has no such export.
    FARPROC LoadProc(const char* name);

    // The file name of the library; empty means "WSOCK32.DLL". It is always loaded from the
    // system directory. Changing it once loaded raises ESockError.
    const std::string& DLLName() const { return dllName_; }
    void SetDLLName(std::string_view name);

    // The library handle: none until the first bound function is used.
    HMODULE LibraryHandle() const { return module_; }
    bool Loaded() const { return reinterpret_cast<UINT_PTR>(module_) >= 32; }
    bool Started() const { return started_; }

    // The bound functions: same arguments and results as the library's own.
    SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
    int bind(SOCKET s, const sockaddr* name, int namelen);
    int closesocket(SOCKET s);
    int connect(SOCKET s, const sockaddr* name, int namelen);
    int ioctlsocket(SOCKET s, long cmd, u_long* argp);
    int getsockname(SOCKET s, sockaddr* name, int* namelen);
    u_short htons(u_short hostshort);
    unsigned long inet_addr(const char* cp);
    char* inet_ntoa(in_addr in);
    int listen(SOCKET s, int backlog);
    u_short ntohs(u_short netshort);
    int recv(SOCKET s, char* buf, int len, int flags);
    int send(SOCKET s, const char* buf, int len, int flags);
    int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
    SOCKET socket(int af, int type, int protocol);
    int gethostname(char* name, int namelen);
    // Also records Started: true exactly when the library answered 0.
    int WSAStartup(WORD version, WSADATA* data);
    int WSACleanup();
    int WSAGetLastError();
    BOOL WSAIsBlocking();
    int WSACancelBlockingCall();
    HANDLE WSAAsyncGetServByName(HWND wnd, u_int msg, const char* name, const char* proto, char* buf, int buflen);
    HANDLE WSAAsyncGetServByPort(HWND wnd, u_int msg, int port, const char* proto, char* buf, int buflen);
    HANDLE WSAAsyncGetHostByName(HWND wnd, u_int msg, const char* name, char* buf, int buflen);
    int WSAAsyncSelect(SOCKET s, HWND wnd, u_int msg, long events);

private:
    enum TProc {
        prAccept, prBind, prCloseSocket, prConnect, prIoctlSocket, prGetSockName, prHtons, prInetAddr,
        prInetNtoa, prListen, prNtohs, prRecv, prSend, prSocket, prGetHostName, prStartup, prCleanup,
        prGetLastError, prIsBlocking, prCancelBlockingCall, prGetServByName, prGetServByPort,
        prGetHostByName, prAsyncSelect, prSetSockOpt, prCount
    };

    template <class F>
    F Bound(TProc proc);

    HMODULE module_ = nullptr;
    std::string dllName_;
    bool started_ = false;
    std::array<FARPROC, prCount> procs_{};
};

// The process-wide binding, created when first asked for (and again after a shut-down).
TWinsockAPI& WinsockAPI();

// Whether an instance exists and whether its library is loaded; neither creates one.
bool WinsockInstanceExists();
bool WinsockLoaded();

// Creates the instance if there is none and reports Started.
bool WinsockStarted();

// Starts the library (version 1.1) unless it is started; resets the socket components'
// process-wide counters first. A refusal raises ESockError (template 11616).
void StartWinsock();

// Empties the deferred-event queue, shuts the library down when it was started, waits 200 ms
// and destroys the instance (unloading the library).
void StopWinsock();

}  // namespace kdw
