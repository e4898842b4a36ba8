// Shared vocabulary of the socket components: window message numbers, progress codes and the
// event types.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

namespace kdw {

class TSockCtrl;
class TSocketBase;

// Messages to a component's hidden window.
inline constexpr UINT WM_SOCKSELECT = WM_USER + 1111;  // network event: socket; event (low), error (high)
inline constexpr UINT WM_SOCKCLOSED = WM_USER + 1112;  // posted by Close: 0; the socket object
inline constexpr UINT WM_SOCKLOOKUP = WM_USER + 1113;  // lookup done: task; buffer length (low), error (high)
inline constexpr UINT WM_SOCKDRAIN = WM_USER + 1114;   // replay one deferred network event

// Posted by a progress dialog to itself to start its next connection attempt.
inline constexpr UINT WM_CONNECTNEXT = WM_USER + 1400;

// Progress codes reported through OnInfo.
enum TSockInfo : uint8_t {
    siLookup,         // socket created, address about to be resolved
    siConnecting,
    siConnected,
    siListening,
    siReceiving,
    siSending,
    siClosed,
    siAccepted,
    siUnknownSocket,  // a server event for a socket that is not in its list
    siRejected,
    siTimedOut,
};

// Network event codes of WSAAsyncSelect and the masks the components select.
inline constexpr long kSockEventRead = 1;
inline constexpr long kSockEventWrite = 2;
inline constexpr long kSockEventAccept = 8;
inline constexpr long kSockEventConnect = 16;
inline constexpr long kSockEventClose = 32;
inline constexpr long kClientEventMask = kSockEventRead | kSockEventWrite | kSockEventConnect | kSockEventClose;  // 51
inline constexpr long kListenEventMask = kSockEventAccept | kSockEventClose;                                      // 40
inline constexpr long kAcceptedEventMask = kSockEventRead | kSockEventWrite | kSockEventClose;                   // 35

using TSocketEvent = std::function<void(TSockCtrl& sender, TSocketBase* socket)>;
using TSockInfoEvent = std::function<void(TSockCtrl& sender, TSockInfo info, TSocketBase* socket)>;

}  // namespace kdw
