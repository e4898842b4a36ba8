// The order confirmation mail through the mail form.
#include "win/forms/confirmation_mail.h"

#include "mail/order_confirmation.h"
#include "win/forms/smtp_client.h"

namespace kdw {

// Builds the confirmation from the wizard and the body lines, copies its addresses, text and
// connection settings into a mail client, and sends it. SendMail comes last because it works with
// what the setters stored. The client lives for this call alone, so no setting carries over to
// another mail.
bool MailOrderConfirmation(HWND owner, const TKDWizard& wizard, const std::vector<std::string>& bodyLines) {
    const ConfirmationMail mail = MakeConfirmationMail(wizard, bodyLines);
    TKDGSMTPClient client;
    client.SetOwnerWindow(owner);
    client.SetAddresses(mail.Addresses);
    client.SetBodyText(mail.Message.BodyText);
    client.SetCaption(mail.Caption);
    client.SetFromAddress(mail.Message.FromAddress);
    client.SetFromName("");
    client.SetToAddress(mail.Message.ToAddress);
    client.SetToName("");
    client.SetSubject(mail.Message.Subject);
    client.SetPort(mail.Port);
    client.SetTimeOut(mail.TimeOut);
    client.SetSubmission(mail.Submission);
    client.SetPins(mail.Pins);
    return client.SendMail();
}

}  // namespace kdw
