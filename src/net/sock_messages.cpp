// The socket message table and the template rule of RaiseSockError.
#include "net/sock_messages.h"

#include <array>
#include <utility>

#include "common/format.h"

namespace kdw {

namespace {

using Entry = std::pair<int, std::string_view>;

// Turns socket error numbers and operation numbers into message texts. SockErrorMessage looks the
// error up in one constant table and the operation in the other, and FormatAnyCase merges the two
// when the operation has a text. A failed lookup yields an empty view, which SockErrorText
// replaces with a generic text and SockErrorMessage takes as the sign to use the error text alone.
constexpr std::array kErrorTexts{
    Entry{10004, "Interrupted system call"},
    Entry{10009, "Bad file number"},
    Entry{10013, "Permission denied"},
    Entry{10014, "Bad address"},
    Entry{10022, "Invalid argument"},
    Entry{10024, "Too many open files"},
    Entry{10035, "Operation would block"},
    Entry{10036, "Operation now in progress"},
    Entry{10037, "Operation, already in progress"},
    Entry{10038, "Socket operation on non-socket"},
    Entry{10039, "Destination address required"},
    Entry{10040, "Message too long"},
    Entry{10041, "Protocol wrong type for socket"},
    Entry{10042, "Bad protocol option"},
    Entry{10043, "Protocol not supported"},
    Entry{10044, "Socket type not supported"},
    Entry{10045, "Operation not supported on socket"},
    Entry{10046, "Protocol family not supported"},
    Entry{10047, "Address family not supported by protocol family"},
    Entry{10048, "Address already in use"},
    Entry{10049, "Can't assign requested address"},
    Entry{10050, "Network is down"},
    Entry{10051, "Network is unreachable"},
    Entry{10052, "Net dropped connection or reset"},
    Entry{10053, "Software caused connection abort"},
    Entry{10054, "Connection reset by peer"},
    Entry{10055, "No buffer space available"},
    Entry{10056, "Socket is already connected"},
    Entry{10057, "Socket is not connected"},
    Entry{10058, "Can't send after socket shutdown"},
    Entry{10059, "Too many references, can't splice"},
    Entry{10060, "Connection timed out"},
    Entry{10061, "Connection refused"},
    Entry{10062, "Too many levels of symbolic links"},
    Entry{10063, "File name too long"},
    Entry{10064, "Host is down"},
    Entry{10065, "No Route to Host"},
    Entry{10066, "Directory not empty"},
    Entry{10067, "Too many processes"},
    Entry{10068, "Too many users"},
    Entry{10069, "Disc Quota Exceeded"},
    Entry{10070, "Stale NFS file handle"},
    Entry{10071, "Too many levels of remote in path"},
    Entry{10091, "Network SubSystem is unavailable"},
    Entry{10092, "WINSOCK DLL Version out of range"},
    Entry{10093, "Successful WSASTARTUP not yet performed"},
    Entry{10101, "Socket Disconnected"},
    Entry{11001, "Host not found"},
    Entry{11002, "Non-Authoritative Host not found"},
    Entry{11003, "Non-Recoverable errors: FORMERR, REFUSED, NOTIMP"},
    Entry{11004, "Valid name, no data record of requested type"},
};

// Operations whose failure message has no text of its own (bind, getsockname, listen) are
// simply absent: their message is the error text alone.
constexpr std::array kOperationTexts{
    Entry{11601, "Error %d (%s) finding address for host"},
    Entry{11603, "Error %d (%s) calling WSAAsyncGetHostByName"},
    Entry{11604, "Error %d (%s) calling WSAAsyncGetServByName"},
    Entry{11605, "Error %d (%s) calling WSAAsyncGetServByPort"},
    Entry{11608, "Error %d (%s) connecting"},
    Entry{11609, "Error %d (%s) creating new socket"},
    Entry{11612, "Error %d (%s) getting # of bytes in Receive Buffer"},
    Entry{11614, "Error %d (%s) recieving"},
    Entry{11615, "Error %d (%s) sending"},
    Entry{11616, "Error %d (%s) starting up WinSock"},
    Entry{11617, "No address specified"},
    Entry{11618, "Socket not open"},
    Entry{11620, "Socket Already opened"},
    Entry{11622, "Winsock DLL Already Loaded, Cannot change name"},
};

// A linear scan in which the first match wins, so the entries need no sorting, but a second entry
// with the same number would never be found. The views refer to string literals and stay valid
// after the return.
template <size_t N>
std::string_view Lookup(const std::array<Entry, N>& table, int number) {
    for (const Entry& e : table)
        if (e.first == number) return e.second;
    return {};
}

}  // namespace

std::string SockErrorText(int error) {
    // Zero gets an empty text before the lookup; otherwise it would be reported as "Unknown Error
    // 0".
    if (error == 0) return {};
    std::string_view text = Lookup(kErrorTexts, error);
    if (!text.empty()) return std::string(text);
    // A number without an entry still appears in the message: 12000 gives "Unknown Error 12000".
    return Format("Unknown Error %d", {static_cast<long long>(error)});
}

// Only the operation table is searched, so a socket error number such as 10061 gives an empty view
// here.
std::string_view SockMessageText(int number) { return Lookup(kOperationTexts, number); }

// Works on a lower-case copy of the placeholders, because the searches for "%d" and "%s" and the
// calls of Format use that form. The other letters of the template keep their case.
std::string FormatAnyCase(std::string_view tmpl, const std::string& text, long long number) {
    // Decides the argument order from the placeholders, as the message table expects: number
    // first only when %d comes before %s.
    std::string lowered(tmpl);
    // The bound leaves a letter after each '%' examined; a '%' at the very end is left as it is.
    for (size_t i = 0; i + 1 < lowered.size(); ++i) {
        if (lowered[i] != '%') continue;
        // A reference into lowered, so the assignments below change the copy in place.
        char& kind = lowered[i + 1];
        if (kind == 'S') kind = 's';
        else if (kind == 'D') kind = 'd';
        ++i;  // "%%" and the placeholder letter are consumed together
    }
    const size_t d = lowered.find("%d");
    const size_t s = lowered.find("%s");
    // Fixed messages such as "Socket not open" end here: they are returned as given, without a
    // pass through Format, and text and number are dropped.
    if (d == std::string::npos && s == std::string::npos) return std::string(tmpl);
    // In "Error %d (%s) connecting" the %d stands at 6 and the %s at 10, so the number goes first.
    // "Unable to load library \"%S\", Error: %d" has them the other way round and takes the call
    // below.
    if (d != std::string::npos && s != std::string::npos && s > d) return Format(lowered, {number, text});
    return Format(lowered, {text, number});
}

// Error 10061 under template 11608 gives "Error 10061 (Connection refused) connecting"; under
// 11607, which has no entry, it gives "Connection refused". Under a fixed message such as 11617
// the error does not appear at all.
std::string SockErrorMessage(int error, int templateNumber) {
    const std::string text = SockErrorText(error);
    const std::string_view tmpl = SockMessageText(templateNumber);
    if (tmpl.empty()) return text;
    return FormatAnyCase(tmpl, text, error);
}

}  // namespace kdw
