// The order transaction's decisions and records, apart from its window and socket.
#include "wizard/order_transaction.h"

#include <algorithm>

#include "common/text.h"
#include "core/library_version.h"
#include "wizard/wizard_options.h"

namespace kdw {

namespace {

// Collects from the wizard what an online order needs: the servers to try, the order message, the
// receipt's inputs, the modules bought and the lines of the receipt file. The functions keep no
// state of their own; they read the wizard's state, configuration and pending order. The pending
// order may be absent: the message and the receipt inputs then keep their default order parts, and
// the module set is 0. The server choice made here passes through a filter for blank names, so the
// caller must be ready for an empty list.
std::vector<std::string> ListedServers(const TKDWizard& wizard) {
    // Tested first, so an awaited approval goes to LastServer even when the pending order has
    // several copies.
    if (wizard.HasStateFlag(sfApprovalPending)) return {wizard.State().LastServer};
    const std::optional<TPendingOrder>& order = wizard.PendingOrder();
    if (order && order->Payment.Quantity > 1) return {wizard.Config().Text(ConfigField::FallbackServer)};
    return wizard.ServerList();
}

}  // namespace

std::vector<std::string> TransactionServers(const TKDWizard& wizard) {
    std::vector<std::string> servers = ListedServers(wizard);
    // When the remembered or fallback server is blank, its one-entry list becomes empty here; the
    // full server list does not step in.
    std::erase_if(servers, [](const std::string& s) { return Trim(s).empty(); });
    return servers;
}

TOrderMessage BuildOrderMessage(const TKDWizard& wizard, bool& surveyIncluded) {
    const WizardState& state = wizard.State();
    TOrderMessage m;
    m.NetStamp = state.NetStamp;
    m.Customer = state.Customer;
    m.CustomerExtra = state.CustomerExtra;
    if (wizard.PendingOrder()) {
        m.Payment = wizard.PendingOrder()->Payment;
        m.Key = wizard.PendingOrder()->Key;
    }
    m.ProductNumber = wizard.ProductNumber();

    // A temporary entry, used only to turn the PayOptions word into the flags for the two survey
    // pages.
    WizardEntry pages;
    pages.ApplyPayOptions(static_cast<uint32_t>(wizard.Config().Number(ConfigField::PayOptions)));
    // Assigned before the early return, so the caller's variable is set on every path. Answers go
    // along only if a survey page is configured, the survey is done and sfSurveySent is not yet
    // set.
    surveyIncluded = pages.AnySurveyPage() && state.Survey.SurveyDone && !wizard.HasStateFlag(sfSurveySent);
    if (!surveyIncluded) return m;
    m.SurveyNumber = static_cast<int32_t>(wizard.Config().Number(ConfigField::SurveyNumber));
    // Each page's flag is set together with its answers, so SurveyFlags tells which parts of the
    // message are filled; with both pages it holds both bits.
    if (pages.SurveyPage1) {
        m.SurveyFlags |= osfPage1Answers;
        m.SurveyPage1 = state.Survey.Answers;
    }
    if (pages.SurveyPage2) {
        m.SurveyFlags |= osfPage2Answers;
        // std::copy does not check the target's size: the message arrays must be at least as long
        // as the state's.
        std::copy(state.Survey.ApplicationTypes.begin(), state.Survey.ApplicationTypes.end(), m.SurveyPage2.begin());
        std::copy(state.Survey.SystemTypes.begin(), state.Survey.SystemTypes.end(), m.SurveyPage2More.begin());
    }
    return m;
}

ReceiptInputs MakeReceiptInputs(const TKDWizard& wizard, const TReceiptData& reply, const std::string& proofOfPurchase,
                                const std::string& serverAddress, const std::string& dateTime) {
    const ConfigFile& config = wizard.Config();
    ReceiptInputs in;
    in.DateTime = dateTime;
    in.Customer = wizard.CustomerInfo();
    if (wizard.PendingOrder()) {
        in.Payment = wizard.PendingOrder()->Payment;
        in.Lines = wizard.PendingOrder()->Lines;
    }
    in.NetStamp = wizard.State().NetStamp;
    in.ProofOfPurchase = proofOfPurchase;
    in.WizardCaption = WizardCaption();
    in.MerchantNumber = reply.MerchantNumber;
    in.ServerAddress = serverAddress;
    in.ProductName = config.Text(ConfigField::ProductName);
    in.VendorName = config.Text(ConfigField::VendorName);
    in.VendorAddress1 = config.Text(ConfigField::VendorAddress1);
    in.VendorAddress2 = config.Text(ConfigField::VendorAddress2);
    in.VendorAddress3 = config.Text(ConfigField::VendorAddress3);
    in.VendorCity = config.Text(ConfigField::VendorCity);
    in.VendorProvince = config.Text(ConfigField::VendorProvince);
    in.VendorPostalCode = config.Text(ConfigField::VendorPostalCode);
    in.VendorCountryId = static_cast<int16_t>(config.Number(ConfigField::VendorCountryId));
    in.Countries = wizard.Countries();
    in.VendorPhoneNumber = config.Text(ConfigField::VendorPhoneNumber);
    in.VendorExtension = config.Text(ConfigField::VendorExtension);
    in.VendorFaxNumber = config.Text(ConfigField::VendorFaxNumber);
    in.VendorEMailAddress = config.Text(ConfigField::VendorEMailAddress);
    in.VendorWebSite = config.Text(ConfigField::VendorWebSite);
    // Unlike the vendor and service contacts around it, this one comes from the wizard's state and
    // not from the configuration.
    in.RefundPage = wizard.State().Contact(ContactText::RefundPage);
    in.ServicePhone = config.Text(ConfigField::ServicePhone);
    in.ServiceEMail = config.Text(ConfigField::ServiceEMail);
    in.ServiceFax = config.Text(ConfigField::ServiceFax);
    in.CardDetailsAllowed = (config.Number(ConfigField::PayOptions) & kPayCardDetails) != 0;
    return in;
}

uint64_t OrderedModules(TKDWizard& wizard) {
    if (!wizard.PendingOrder()) return 0;
    uint64_t modules = 0;
    for (int32_t id : wizard.PendingOrder()->Payment.ItemIds) {
        // ItemIds has a fixed length, and 0 marks a slot without an item.
        if (id == 0) continue;
        // The search runs on after a match, so sales items sharing an id all contribute: module
        // sets 1 and 4 combine to 5.
        for (const TSalesItem& item : wizard.SalesItems())
            if (item.ItemId == id) modules |= item.ModuleSet;
    }
    return modules;
}

std::vector<std::string> ReceiptFileLines(const std::vector<std::string>& receipt,
                                          const std::vector<std::string>& olderReceipt) {
    std::vector<std::string> lines = receipt;
    if (olderReceipt.empty()) return lines;
    // A receipt of 10 lines above an older one of 5 gives 18 lines, three of them the separator.
    lines.insert(lines.end(), {"", std::string(50, '-'), ""});
    lines.insert(lines.end(), olderReceipt.begin(), olderReceipt.end());
    return lines;
}

}  // namespace kdw
