// The socket messages: a text for every socket error number, the template of every failing
// operation, and the rule that fills a template with an error number and its text.
#pragma once

#include <string>
#include <string_view>

namespace kdw {

// Numbers of the operation templates and fixed messages.
inline constexpr int kSockFindHostTemplate = 11601;
inline constexpr int kSockStartHostLookupTemplate = 11603;
inline constexpr int kSockStartServByNameTemplate = 11604;
inline constexpr int kSockStartServByPortTemplate = 11605;
inline constexpr int kSockBindTemplate = 11607;
inline constexpr int kSockConnectTemplate = 11608;
inline constexpr int kSockCreateTemplate = 11609;
inline constexpr int kSockGetNameTemplate = 11611;
inline constexpr int kSockBytesWaitingTemplate = 11612;
inline constexpr int kSockListenTemplate = 11613;
inline constexpr int kSockReceiveTemplate = 11614;
inline constexpr int kSockSendTemplate = 11615;
inline constexpr int kSockStartupTemplate = 11616;
inline constexpr int kSockNoAddressMessage = 11617;
inline constexpr int kSockNotOpenMessage = 11618;
inline constexpr int kSockAlreadyOpenedMessage = 11620;
inline constexpr int kSockDllLoadedMessage = 11622;

// Socket error numbers the transport itself raises or tolerates.
inline constexpr int kWsaWouldBlock = 10035;
inline constexpr int kWsaIsConnected = 10056;
inline constexpr int kWsaTimedOut = 10060;
inline constexpr int kWsaNotInitialised = 10093;

// Literal messages of the binding and the server.
inline constexpr const char* kUnableToLoadLibraryMessage = "Unable to load library \"%S\", Error: %d";
inline constexpr const char* kUnableToLocateFunctionMessage = "Unable to locate function in DLL";
inline constexpr const char* kUnexpectedAcceptErrorMessage = "Unexpected Socket Error on Accept!";

// The text of a socket error number: "Unknown Error %d" for numbers outside the table, empty
// for 0.
std::string SockErrorText(int error);

// A template or fixed message by number; empty for a number without text (bind, getsockname,
// listen) and for numbers that are not in the table.
std::string_view SockMessageText(int number);

// The message raised for an error number under a template number: the error text alone when
// the template is empty, otherwise the template filled with the number and the text in the
// order of its placeholders.
std::string SockErrorMessage(int error, int templateNumber);

// Format() with upper-case placeholders (%S, %D) read as their lower-case forms: the message
// table writes some of them in capitals.
std::string FormatAnyCase(std::string_view tmpl, const std::string& text, long long number);

}  // namespace kdw
