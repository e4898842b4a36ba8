// TWinsockAPI: loading the socket library from the system directory, binding its functions by
// name on first use, start-up and shut-down.
#include "win/net/winsock_api.h"

#include <memory>

#include "common/kdw_error.h"
#include "common/text.h"
#include "net/sock_error.h"
#include "net/sock_messages.h"
#include "win/net/sock_unit.h"
#include "net/winsock_name.h"
#include "win/module/system_library.h"

namespace kdw {

namespace {

// Export names, in the order of TWinsockAPI::TProc.
constexpr const char* kProcNames[] = {
    "accept",       "bind",          "closesocket",     "connect",          "ioctlsocket",
    "getsockname",  "htons",         "inet_addr",       "inet_ntoa",        "listen",
    "ntohs",        "recv",          "send",            "socket",           "gethostname",
    "WSAStartup",   "WSACleanup",    "WSAGetLastError", "WSAIsBlocking",    "WSACancelBlockingCall",
    "WSAAsyncGetServByName", "WSAAsyncGetServByPort", "WSAAsyncGetHostByName", "WSAAsyncSelect",
    "setsockopt",
};

constexpr WORD kWinsockVersion11 = 0x0101;
constexpr DWORD kShutdownSettleMs = 200;

std::unique_ptr<TWinsockAPI>& Instance() {
    static std::unique_ptr<TWinsockAPI> instance = std::make_unique<TWinsockAPI>();
    return instance;
}

}  // namespace

TWinsockAPI::~TWinsockAPI() {
    if (Loaded()) FreeLibrary(module_);
}

FARPROC TWinsockAPI::LoadProc(const char* name) {
    if (!Loaded()) {
        if (dllName_.empty()) dllName_ = kDefaultWinsockDll;
        // Only the file name of DLLName counts: the library comes from the system folder.
        const std::string path = SystemLibraryPath(ExtractFileName(dllName_));
        DWORD loadError = ERROR_PATH_NOT_FOUND;  // no system directory to load from
        if (!path.empty()) {
            module_ = LoadLibraryA(path.c_str());
            // The loader's reason, taken before any other call can replace it.
            loadError = GetLastError();
        }
        if (!Loaded()) {
            module_ = nullptr;
            throw EKDWError(FormatAnyCase(kUnableToLoadLibraryMessage, dllName_, static_cast<long long>(loadError)));
        }
    }
    FARPROC proc = GetProcAddress(module_, name);
    if (!proc) throw EKDWError(kUnableToLocateFunctionMessage);
    return proc;
}

void TWinsockAPI::SetDLLName(std::string_view name) {
    if (Loaded()) RaiseSockMessage(kSockDllLoadedMessage);
    if (SameDllName(name, dllName_)) return;
    dllName_ = NormalizeWinsockDllName(name);
}

template <class F>
F TWinsockAPI::Bound(TProc proc) {
    FARPROC& entry = procs_[proc];
    if (!entry) entry = LoadProc(kProcNames[proc]);
    return reinterpret_cast<F>(reinterpret_cast<void*>(entry));
}

// The types come from the library's own declarations in <winsock.h>; nothing is imported.
SOCKET TWinsockAPI::accept(SOCKET s, sockaddr* addr, int* addrlen) {
    return Bound<decltype(&::accept)>(prAccept)(s, addr, addrlen);
}
int TWinsockAPI::bind(SOCKET s, const sockaddr* name, int namelen) {
    return Bound<decltype(&::bind)>(prBind)(s, name, namelen);
}
int TWinsockAPI::closesocket(SOCKET s) { return Bound<decltype(&::closesocket)>(prCloseSocket)(s); }
int TWinsockAPI::connect(SOCKET s, const sockaddr* name, int namelen) {
    return Bound<decltype(&::connect)>(prConnect)(s, name, namelen);
}
int TWinsockAPI::ioctlsocket(SOCKET s, long cmd, u_long* argp) {
    return Bound<decltype(&::ioctlsocket)>(prIoctlSocket)(s, cmd, argp);
}
int TWinsockAPI::getsockname(SOCKET s, sockaddr* name, int* namelen) {
    return Bound<decltype(&::getsockname)>(prGetSockName)(s, name, namelen);
}
u_short TWinsockAPI::htons(u_short hostshort) { return Bound<decltype(&::htons)>(prHtons)(hostshort); }
unsigned long TWinsockAPI::inet_addr(const char* cp) { return Bound<decltype(&::inet_addr)>(prInetAddr)(cp); }
char* TWinsockAPI::inet_ntoa(in_addr in) { return Bound<decltype(&::inet_ntoa)>(prInetNtoa)(in); }
int TWinsockAPI::listen(SOCKET s, int backlog) { return Bound<decltype(&::listen)>(prListen)(s, backlog); }
u_short TWinsockAPI::ntohs(u_short netshort) { return Bound<decltype(&::ntohs)>(prNtohs)(netshort); }
int TWinsockAPI::recv(SOCKET s, char* buf, int len, int flags) {
    return Bound<decltype(&::recv)>(prRecv)(s, buf, len, flags);
}
int TWinsockAPI::send(SOCKET s, const char* buf, int len, int flags) {
    return Bound<decltype(&::send)>(prSend)(s, buf, len, flags);
}
int TWinsockAPI::setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    return Bound<decltype(&::setsockopt)>(prSetSockOpt)(s, level, optname, optval, optlen);
}
SOCKET TWinsockAPI::socket(int af, int type, int protocol) {
    return Bound<decltype(&::socket)>(prSocket)(af, type, protocol);
}
int TWinsockAPI::gethostname(char* name, int namelen) {
    return Bound<decltype(&::gethostname)>(prGetHostName)(name, namelen);
}
int TWinsockAPI::WSAStartup(WORD version, WSADATA* data) {
    const int result = Bound<decltype(&::WSAStartup)>(prStartup)(version, data);
    started_ = result == 0;
    return result;
}
int TWinsockAPI::WSACleanup() { return Bound<decltype(&::WSACleanup)>(prCleanup)(); }
int TWinsockAPI::WSAGetLastError() { return Bound<decltype(&::WSAGetLastError)>(prGetLastError)(); }
BOOL TWinsockAPI::WSAIsBlocking() { return Bound<decltype(&::WSAIsBlocking)>(prIsBlocking)(); }
int TWinsockAPI::WSACancelBlockingCall() { return Bound<decltype(&::WSACancelBlockingCall)>(prCancelBlockingCall)(); }
HANDLE TWinsockAPI::WSAAsyncGetServByName(HWND wnd, u_int msg, const char* name, const char* proto, char* buf,
                                          int buflen) {
    return Bound<decltype(&::WSAAsyncGetServByName)>(prGetServByName)(wnd, msg, name, proto, buf, buflen);
}
HANDLE TWinsockAPI::WSAAsyncGetServByPort(HWND wnd, u_int msg, int port, const char* proto, char* buf, int buflen) {
    return Bound<decltype(&::WSAAsyncGetServByPort)>(prGetServByPort)(wnd, msg, port, proto, buf, buflen);
}
HANDLE TWinsockAPI::WSAAsyncGetHostByName(HWND wnd, u_int msg, const char* name, char* buf, int buflen) {
    return Bound<decltype(&::WSAAsyncGetHostByName)>(prGetHostByName)(wnd, msg, name, buf, buflen);
}
int TWinsockAPI::WSAAsyncSelect(SOCKET s, HWND wnd, u_int msg, long events) {
    return Bound<decltype(&::WSAAsyncSelect)>(prAsyncSelect)(s, wnd, msg, events);
}

TWinsockAPI& WinsockAPI() {
    if (!Instance()) Instance() = std::make_unique<TWinsockAPI>();
    return *Instance();
}

bool WinsockInstanceExists() { return Instance() != nullptr; }

bool WinsockLoaded() { return Instance() && Instance()->Loaded(); }

bool WinsockStarted() { return WinsockAPI().Started(); }

void StartWinsock() {
    if (WinsockStarted()) return;
    ClearDeferredEvents();
    WSADATA data;
    const int result = WinsockAPI().WSAStartup(kWinsockVersion11, &data);
    if (result != 0) RaiseSockError(result, kSockStartupTemplate);
}

void StopWinsock() {
    ClearDeferredEvents();
    if (!Instance()) return;
    TWinsockAPI& api = *Instance();
    // Work the library may still be doing on its own threads: a blocking call it was asked to
    // cancel, or a lookup abandoned to a time-out whose answer can still arrive.
    bool inFlight = ParkedLookupCount() > 0;
    if (api.Started()) {
        try {
            if (api.WSAIsBlocking()) {
                api.WSACancelBlockingCall();
                inFlight = true;
            }
            api.WSACleanup();
        } catch (const EKDWError&) {
            // A library without these exports still has to be let go of.
        }
    }
    // Give that work a moment to finish before the library is unloaded. With nothing in flight
    // the cleanup is complete when it returns, and every download or order would otherwise pay
    // the wait at its end.
    if (inFlight) Sleep(kShutdownSettleMs);
    Instance().reset();
}

}  // namespace kdw
