// The texts of secured connections: the log lines of the handshake and the check of the
// server's identity, and the message a form gives up with after a secured connection failed.
#pragma once

namespace kdw {

inline constexpr const char* kTlsStartingLogText = "Securing the Connection (TLS)";
inline constexpr const char* kTlsPinnedLogText = "Secure Connection: %s, the server's key is a pinned one";
inline constexpr const char* kTlsChainLogText = "Secure Connection: %s, the server's certificate is valid for %s";
inline constexpr const char* kTlsWrongPinLogText =
    "The server's key is not one this program trusts (no pin matches it); nothing was sent to it";
inline constexpr const char* kTlsUntrustedChainLogText =
    "The server's certificate is not valid for %s (error 0x%s); nothing was sent to it";
inline constexpr const char* kTlsNoCertificateLogText = "The server showed no certificate; nothing was sent to it";
inline constexpr const char* kTlsPlainServerLogText =
    "The server answered in plain text, not TLS; nothing was sent to it";
inline constexpr const char* kTlsHandshakeFailedLogText = "The secure connection could not be set up (error 0x%s)";
inline constexpr const char* kTlsClosedInHandshakeLogText = "The server closed the connection during the TLS handshake";
inline constexpr const char* kTlsTimedOutLogText = "The TLS handshake timed out";
inline constexpr const char* kTlsBrokenLogText = "The secure connection broke (error 0x%s)";
inline constexpr const char* kTlsUnavailableLogText =
    "This system offers no TLS 1.2 (Schannel in secur32.dll, crypt32.dll, bcrypt.dll)";
inline constexpr const char* kTlsBytesBeforeHandshakeLogText =
    "The server sent bytes before the TLS handshake began; the connection is given up";
// Put before the form's own message when the last server failed its secured connection.
inline constexpr const char* kTlsGiveUpMessage =
    "No secure connection that this program trusts could be made to the %s Server; nothing was sent.|";

}  // namespace kdw
