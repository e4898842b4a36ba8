// The texts of the online order transaction and the upload step, byte for byte; "%s" is the
// library's display name where it names itself, "|" starts a new line.
#pragma once

namespace kdw::transaction_text {

inline constexpr const char* kKindName = "Registration";
inline constexpr const char* kFrameCaption = "UPLOADING DATA";
inline constexpr const char* kUploadFailed =
    "%s was unable to upload your registration data to|the Registration Server.  The data will be uploaded at a "
    "later time.";
inline constexpr const char* kUploadingLog = "Uploading %s Data";
inline constexpr const char* kRequestingLog = "Requesting Authorization Data";
inline constexpr const char* kWaitingLog = "Waiting For Payment Approval - %d seconds";
inline constexpr const char* kTimedOutLog = "\"Timed Out\" Waiting for Payment Approval";
inline constexpr const char* kTimedOutWarning =
    "The system \"timed out\" while waiting for a payment|approval.  This is typically caused by heavy network|"
    "traffic.  The system will attempt to complete the|payment approval process at a latter time.";
inline constexpr const char* kCompletedLog = "Registration Completed!";
inline constexpr const char* kThankYou = "Thank you for completing your registration!";
inline constexpr const char* kReceiptFileName = "RECEIPT.TXT";
inline constexpr const char* kUnwritableReceipt = "Unable to write the receipt to %s";
inline constexpr const char* kUnreadableReceipt = "Unable to read the earlier receipt in %s; it is left as it is";
inline constexpr const char* kBackupQuestion =
    "A proof-of-purchase/receipt was written to %s.  You MUST HAVE this to re-install your software in case of "
    "disk failure. It is strongly recommended that you backup now.||Would you like to backup now?";
inline constexpr const char* kBackupQuestionAgain =
    "If you lose your proof-of-purchase/receipt you will not be able to re-install your software in case of disk "
    "failure.  Your vendor does not have this information!  ||Would you like to backup your receipt now?";

// The upload step.
inline constexpr const char* kConnectedQuestion =
    "To complete your registration, you must be connected|to the Internet.  Are you connected to the Internet?";
inline constexpr const char* kApprovalLater = "%s will request payment|confirmation at a later time.";
inline constexpr const char* kPrintInsteadQuestion =
    "%s was unable to upload data to|the Ferngate Registration Server at this time.  Is it OK|to print an Order "
    "Form, instead?";

// A waiting notice beyond this count ends the wait with the time-out warning.
inline constexpr int kMaxWaitNotices = 22;
// Polls of the approval timer before the first status request goes out.
inline constexpr int kTicksBeforeStatusRequest = 7;

}  // namespace kdw::transaction_text
