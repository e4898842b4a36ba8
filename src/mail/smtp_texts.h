// The texts of the mail client and the order confirmation mail, byte for byte; "%s" is the
// library's display name where it names itself, "|" starts a new line.
#pragma once

namespace kdw::mail_text {

inline constexpr const char* kKindName = "SMTP";
inline constexpr const char* kAddressesRequired = "A valid \"Addresses\" value is required";
inline constexpr const char* kPropertyRequired = "A valid \"%s\" is required";
inline constexpr const char* kSendFailed =
    "%s was unable to send e-mail|at this time.  The e-mail will be sent at a later time.";
inline constexpr const char* kMemoryError = "Memory Allocation Error";
inline constexpr const char* kContentType = "Content-Type: Text/Plain; Charset=\"US-ASCII\"";
// What the wire cannot carry: said instead of cutting or wrapping the text.
inline constexpr const char* kCommandTooLong = "The mail command is longer than 255 characters:|%s";
inline constexpr const char* kReplyTooLong =
    "The SMTP Server sent a reply line of %d or more characters;|the e-mail was not sent.";
inline constexpr const char* kNotAReply = "The SMTP Server sent a line that is not an SMTP reply;|the e-mail was not sent.";
inline constexpr const char* kServerClosed = "The SMTP Server closed the connection before it took the e-mail.";
inline constexpr const char* kMessageTooLong = "The mail message is longer than 65535 bytes (%d bytes).";
// A mail submission: the mail goes only through TLS and after a log-on.
inline constexpr const char* kNoStartTls =
    "The SMTP Server does not offer STARTTLS;|the e-mail was not sent, so that nothing goes in the clear.";
inline constexpr const char* kBytesBeforeTls =
    "The SMTP Server sent more than its agreement to STARTTLS in the clear;|the e-mail was not sent.";
inline constexpr const char* kNoLogOn =
    "The SMTP Server offers no log-on this library can use (AUTH PLAIN or LOGIN);|the e-mail was not sent.";
inline constexpr const char* kLogOnTooLong = "The mail log-on is longer than 255 characters;|the e-mail was not sent.";

// The order confirmation.
inline constexpr const char* kConfirmCaption = "E-MAILING ORDER CONFIRMATION";
inline constexpr const char* kConfirmSubject = "Order Confirmation";
inline constexpr const char* kConfirmFileName = "CONFIRM.TXT";
inline constexpr const char* kConfirmQuestion =
    "%s needs to be connected to|the Internet in order to send an Order Confirmation.|Are you connected to the "
    "Internet?";
inline constexpr const char* kConfirmNotKept =
    "The order confirmation could not be kept for a later e-mail:|%s";
inline constexpr const char* kConfirmUnreadable = "The kept order confirmation in %s cannot be read; it stays kept.";

}  // namespace kdw::mail_text
