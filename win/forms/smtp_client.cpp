// The mail client component: its checks, and the progress form that does the sending.
#include "win/forms/smtp_client.h"

#include <algorithm>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "mail/smtp_texts.h"
#include "win/forms/smtp_form.h"

namespace kdw {

namespace mt = mail_text;

// SendMail clears the last result and calls SetAction, which checks the fields, parses the port
// and runs a modal TSMTPForm. That form reads the hosts, time-out and message back from this
// component, so the component must outlive the modal loop. Hosts are trimmed on entry, so a list
// of blanks fails the check as an empty one.
void TKDGSMTPClient::SetAddresses(const std::vector<std::string>& hosts) {
    addresses_.clear();
    for (const std::string& host : hosts)
        if (std::string trimmed = Trim(host); !trimmed.empty()) addresses_.push_back(std::move(trimmed));
}

// 120 becomes 90 and -5 becomes 0.
void TKDGSMTPClient::SetTimeOut(int seconds) { timeOut_ = std::clamp(seconds, 0, 90); }

void TKDGSMTPClient::CheckProperties() const {
    if (addresses_.empty()) throw EKDWError(mt::kAddressesRequired);
    const std::pair<const char*, const std::string*> required[] = {{"Caption", &caption_},
                                                                   {"FromAddress", &message_.FromAddress},
                                                                   {"Subject", &message_.Subject},
                                                                   {"ToAddress", &message_.ToAddress}};
    for (const auto& [name, value] : required)
        if (value->empty()) throw EKDWError(Format(mt::kPropertyRequired, {std::string(name)}));
    CheckSingleLineFields(message_);
    long port = 0;
    // 0 and 65536 are refused here, which keeps the cast to uint16_t in SetAction lossless.
    if (!TryStrToInt(port_, port) || port < 1 || port > 65535)
        throw EKDWError(Format(mt::kPropertyRequired, {std::string("Port")}));
}

void TKDGSMTPClient::SetAction(TMailAction action) {
    CheckProperties();
    if (action != maSendMail) return;
    HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    long port = 0;
    TryStrToInt(port_, port);
    TSMTPForm form(*this, static_cast<uint16_t>(port));
    modalResult_ = form.ShowModal(ownerWindow_ ? ownerWindow_ : GetActiveWindow());
    SetCursor(previous);
}

bool TKDGSMTPClient::SendMail() {
    // Cleared first, so checks that throw leave 0 behind and not the IDOK of an earlier mail.
    modalResult_ = 0;
    SetAction(maSendMail);
    return modalResult_ == IDOK;
}

}  // namespace kdw
