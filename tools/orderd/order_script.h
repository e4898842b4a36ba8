// What orderd answers, per product: to an order hold it until a person or the payment program
// decides, or (for tests) approve at once, make the customer wait, send a message or an error report; to a version request the current or a newer version, a refusal or
// an error report; and the faults it can play (a cut reply, a damaged authentication block).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "update/update_signature.h"

namespace orderd {

enum class ReplyKind { Hold, Approve, Wait, Message, Error };
enum class VersionKind { Current, Newer, Refuse, Error };

struct ProductScript {
    // A real deployment decides every order itself; the other replies are for tests and trials.
    ReplyKind reply = ReplyKind::Hold;
    int waits = 0;  // Wait: waiting notices before the approval
    std::string message = "Your order could not be accepted at this time.";
    bool keep = true;  // Message: the client keeps the order stored
    std::string problem = "The payment was declined.";
    std::string detail;
    VersionKind versionReply = VersionKind::Current;
    int updateStatus = 1;  // Newer: 1, or another non-zero status the client reports apart
    std::string downloadUrl;  // Newer: [user[:password]@]host/path, at most 64 characters
    std::string postDownloadMessage;
    std::array<std::string, 8> contacts;  // new contact texts sent with every version reply
    // Newer: the update as this machine has it, with the signature from <updateFile>.sig,
    // checked against updateKey at every reply. Both or neither.
    std::string updateFile;
    std::optional<kdw::UpdatePublicKey> updateKey;
    std::optional<size_t> cutAfter;  // close the connection after this many bytes of a reply
    int cutTimes = 0;                // cut only this many replies (of any product); 0: every one
    bool damageAuth = false;         // send replies whose authentication block does not match
};

struct ServerScript {
    std::string password;  // the products' transaction password
    bool passwordSet = false;  // given, if only as an empty text (which the server refuses)
    std::string merchant = "ORDERD-0001";
    ProductScript fallback;                    // products without their own entry
    std::map<int32_t, ProductScript> products;  // by ProductNumber

    const ProductScript& For(int32_t productNumber) const;
};

// Raised for a script or a flag that cannot be used; the message says where and why.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a TOML script (format in the README). Unknown keys and wrong kinds are errors.
ServerScript LoadScript(const std::string& path);
// The same from the script's text; `path` names it in messages.
ServerScript ParseScript(std::string_view text, const std::string& path);

// "hold", "approve", "wait", "message" or "error".
ReplyKind ParseReplyKind(const std::string& name, const std::string& where);
const char* ReplyKindName(ReplyKind kind);
// "current", "newer", "refuse" or "error".
VersionKind ParseVersionKind(const std::string& name, const std::string& where);
// The fields of a version reply must fit it; raises ScriptError naming `where`.
void CheckVersionFields(const ProductScript& product, const std::string& where);

}  // namespace orderd
