// The about box's demo download: connection question, failure text, the download itself.
#include "win/forms/demo_download.h"

#include "common/format.h"
#include "win/forms/ftp_download.h"
#include "win/ui/message_box.h"

namespace kdw {

namespace {

constexpr const char* kConnectedQuestion =
    "To download the demo, you must be connected|to the Internet.  Are you connected to the Internet?";
constexpr const char* kDemoFailureText =
    "The demo could not be downloaded at this time.  Please try to|download the demo at a later time.  "
    "Alternately, you can request|a demo by calling %s (or %s, in the USA|only), e-mailing %s or faxing %s.";

}  // namespace

bool OfferDemoDownload(HWND owner, TKDWizard& wizard) {
    if (!QuestionBox(owner, kConnectedQuestion)) return false;
    const WizardState& state = wizard.State();
    FtpDownloadArgs args;
    args.Url = wizard.Config().Text(ConfigField::DemoUrl);
    args.UserName = "anonymous";
    // The anonymous password is an address of the vendor's, as the configuration gives it.
    args.Password = wizard.Config().Text(ConfigField::VendorEMail);
    args.ShowResult = true;
    args.IsSoftware = true;
    args.Port = 21;
    args.DownloadFailureText =
        Format(kDemoFailureText, {state.Contact(ContactText::ServicePhone), state.Contact(ContactText::ServiceUSPhone),
                                  state.Contact(ContactText::ServiceEMail), state.Contact(ContactText::ServiceFax)});
    return FtpDownload(owner, wizard, args);
}

}  // namespace kdw
