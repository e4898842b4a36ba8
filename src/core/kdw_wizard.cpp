// TKDWizard: construction, configuration loading and the persistent state.
#include "core/kdw_wizard.h"

#include <cmath>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "config/config_messages.h"
#include "core/library_version.h"

namespace kdw {

namespace {

// Turns the decoded configuration into titles, lists and sales items, and keeps the customer's
// state in memory in step with a StateStore. LoadConfig does the groundwork: it binds the store to
// the product name, loads the state and merges configuration defaults into it. The setters then
// change state_ and hand it whole to SaveState, the one place that writes the store. A failed
// write is remembered in unsaved_. DropOrder and AddModules touch memory alone, so RecordPurchase
// can join them in a single write and undo both if it fails.
constexpr const char* kDefaultConfigFileName = "KDWIZARD.CFG";
constexpr const char* kHelpFileName = "KDWIZARD.HLP";

// Where each of the eight contact texts takes its default from, in stored order.
constexpr std::array<ConfigField, 8> kContactDefaults{
    ConfigField::ServiceUSPhone, ConfigField::ServiceEMail, ConfigField::ServiceFax, ConfigField::ServicePhone,
    ConfigField::VendorEMail,    ConfigField::VendorFax,    ConfigField::VendorPhone, ConfigField::RefundPage,
};

}  // namespace

// The store must not be null: it is dereferenced for the delegated constructor before ownership is
// taken. Moving the pointer afterwards does not move the store itself, so store_ stays valid.
TKDWizard::TKDWizard(TComponent* owner, HostEnvironment& environment, std::unique_ptr<StateStore> store)
    : TKDWizard(owner, environment, *store) {
    ownStore_ = std::move(store);
}

TKDWizard::TKDWizard(TComponent* owner, HostEnvironment& environment, StateStore& store)
    : TComponent(owner), environment_(environment), store_(store) {
    caption_ = WizardCaption();
    configFileName_ = kDefaultConfigFileName;
    crypto_ = std::make_unique<TKDGCrypto>(this);
    helpFile_ = environment_.ApplicationDirectory() + kHelpFileName;
}

TKDWizard::~TKDWizard() {
    // A wizard whose state never loaded has nothing of its own to write: saving it would
    // replace the customer's stored state with an empty one.
    if (!stateLoaded_) return;
    try {
        SaveState();
    } catch (...) {
        // Nothing can report a failure while the library unloads; storage keeps its last copy.
    }
}

// The order matters: everything that can refuse the file runs before the store is bound. A
// non-empty fileName is kept even when the load then fails. When `accept` raises, config_ already
// holds the new configuration, while the caption, lists and state are still the earlier ones.
void TKDWizard::LoadConfig(const std::string& fileName, const std::function<void(const ConfigFile&)>& accept) {
    if (!fileName.empty()) configFileName_ = fileName;
    const std::string path = environment_.ApplicationDirectory() + configFileName_;
    if (!environment_.FileExists(path)) throw EKDWError(Format(kConfigMissingTemplate, {UpperCase(path)}));

    config_ = DecodeConfigFile(environment_.ReadFile(path), BuildConfigKey());
    if (accept) accept(config_);
    const std::string title = config_.Text(ConfigField::WindowTitle);
    caption_ = title.empty() ? WizardCaption() : title;

    for (size_t i = 0; i < kContactDefaults.size(); ++i) contactDefaults_[i] = config_.Text(kContactDefaults[i]);
    quantityTiers_ = config_.Tiers();

    serverList_ = SplitLines(config_.Block(TextBlock::ServerList));
    mailHosts_ = SplitLines(config_.Block(TextBlock::MailHosts));
    licenseText_ = SplitLines(config_.Block(TextBlock::LicenseText));
    countries_.LoadFromBlock(config_.Block(TextBlock::CountryList));
    surveyText_ = SplitLines(config_.Block(TextBlock::SurveyText));

    // LoadState reads through this binding, so the product name must reach the store first.
    store_.Bind(config_.Text(ConfigField::ProductName));
    LoadState();

    // Defaults go only into empty texts, so a text taken from a version reply survives later
    // loads.
    bool filled = false;
    for (size_t i = 0; i < contactDefaults_.size(); ++i) {
        if (state_.ContactTexts[i].empty() && !contactDefaults_[i].empty()) {
            state_.ContactTexts[i] = contactDefaults_[i];
            filled = true;
        }
    }
    // Filled in for this session only when the state never loaded: saved, it would replace the
    // customer's stored state with an empty one.
    if (filled && stateLoaded_) SaveState();

    if (stateLoaded_) {
        const float version = config_.Single(ConfigField::PublishedVersion);
        // Any difference counts, a lower number included. With 0 stored and 2.5 published, the
        // flag is set and the upgrade count stays; loading 2.5 again clears the flag; loading 3.0
        // sets it and counts one upgrade.
        if (version != state_.PublishedVersion) {
            state_.StateFlags |= sfNewVersionNoted;
            // A version seen before means the product was upgraded; the very first load is not.
            if (state_.PublishedVersion != 0) {
                ++state_.VersionUpgradeCount;
                state_.LastVersionUpgrade = Now();
            }
            // Replaced only after the test above, which needs the previous version to tell an
            // upgrade from a first load.
            state_.PublishedVersion = version;
        } else {
            state_.StateFlags &= ~static_cast<uint32_t>(sfNewVersionNoted);
        }
        modules_.Load(config_.modules);
        // A copy, so that resetting prices, or a caller changing SalesItems(), leaves config_ as
        // it was read.
        salesItems_ = config_.salesItems;
        for (TSalesItem& item : salesItems_) item.ResetPrices();
        publishedVersion_ = version;
        publishedRelease_ = static_cast<uint16_t>(config_.Number(ConfigField::PublishedRelease));
        productNumber_ = static_cast<int32_t>(config_.Number(ConfigField::ProductNumber));
        SaveState();
    }
}

// Loads into a local value, so a failed load leaves state_ as it was. A notice is kept whether or
// not the load succeeded, and an empty one does not erase an earlier notice.
void TKDWizard::LoadState() {
    WizardState loaded;
    std::string notice;
    stateLoaded_ = store_.Load(loaded, notice);
    if (stateLoaded_) state_ = std::move(loaded);
    if (!notice.empty()) stateNotice_ = notice;
}

void TKDWizard::SaveState() {
    // Set before the write: if Save raises, the mark stays and SetUserBucket will write even an
    // unchanged value.
    unsaved_ = true;
    store_.Save(state_);
    unsaved_ = false;
}

}  // namespace kdw

namespace kdw {

void TKDWizard::SetStateFlags(uint32_t set, uint32_t clear) {
    // Clearing comes first, so a bit named in both masks ends up set: flags 0x6 with set 0x1 and
    // clear 0x3 become 0x5.
    state_.StateFlags = (state_.StateFlags & ~clear) | set;
    SaveState();
}

void TKDWizard::SetUserBucket(int num, int32_t value, bool commit) {
    // A negative num turns into a huge index, so at() raises for it as it does for one past the
    // end.
    int32_t& bucket = state_.UserBuckets.at(static_cast<size_t>(num));
    if (bucket != value) {
        bucket = value;
        unsaved_ = true;
    }
    // An unchanged value is written too while an earlier write has failed.
    if (unsaved_) SaveState();
    if (commit) SaveState();
}

void TKDWizard::SetUserFlag(int num, bool value, bool commit) {
    // num must be 0 to 15. Flag 3 gives the mask 0x0008; the cast cuts bit 16 to an empty mask,
    // which would change nothing.
    const uint16_t bit = static_cast<uint16_t>(1u << num);
    state_.UserFlags = value ? (state_.UserFlags | bit) : (state_.UserFlags & ~bit);
    SaveState();
    if (commit) SaveState();
}

void TKDWizard::SetCustomerInfo(const CustomerInput& input) {
    const int16_t home = static_cast<int16_t>(config_.Number(ConfigField::HomeCountryId));
    // Built completely before anything is stored, so a rule that raises leaves the previous
    // customer in place. The home country and the country list both come from LoadConfig.
    const TCustomerInfo info =
        BuildCustomerInfo(input, home, [this](int16_t id) { return countries_.NameOf(id).has_value(); });
    StoreCustomerInfo(info);
}

double TKDWizard::Now() const {
    const CalendarTime t = environment_.LocalNow();
    // Whole seconds only; 1900-01-01 06:00 gives 2.25.
    return EncodeDateTime(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second);
}

void TKDWizard::StoreCustomerInfo(const TCustomerInfo& info) {
    state_.Customer = info;
    // Cuts the stored copy, so memory holds the same shortened texts that are written.
    CutToRecordWidths(state_.Customer);
    SaveState();
}

void TKDWizard::StorePendingOrder(const TPendingOrder& order) {
    state_.PendingOrder = order;
    // An order keeps its key while it is changed; a new one gets its own.
    if (!HasOrderKey(state_.PendingOrder->Key)) environment_.FillRandom(state_.PendingOrder->Key);
    SaveState();
}

void TKDWizard::SetSurveyAnswers(const SurveyAnswers& answers) {
    state_.Survey = answers;
    SaveState();
}

void TKDWizard::SetLastServer(const std::string& host) {
    state_.LastServer = host.substr(0, kLastServerMax);
    SaveState();
}

void TKDWizard::SetNetStamp(const std::array<int32_t, 2>& stamp) {
    state_.NetStamp = stamp;
    SaveState();
}

void TKDWizard::RecordVersionReply(const TVersionReply& reply) {
    ++state_.CheckCount;
    state_.NetStamp = reply.NetStamp;
    // Replaces all eight texts, empty ones included; the next LoadConfig fills those from the
    // defaults.
    state_.ContactTexts = reply.ContactTexts;
    state_.StateFlags |= sfVersionInfoReceived;
    state_.PostDownloadMessage = reply.PostDownloadMessage.substr(0, kPostDownloadMessageMax);
    SaveState();
}

void TKDWizard::ForgetPostDownloadMessage() {
    state_.PostDownloadMessage.clear();
    SaveState();
}

void TKDWizard::SetLastCheckDate(double date) {
    // Truncation, not floor, finds the day for negative values too, because their fraction counts
    // forward: -1.25 belongs to day -1, and floor would give -2.
    state_.LastCheckDate = std::trunc(date);
    SaveState();
}

void TKDWizard::FinishOrder() {
    DropOrder();
    SaveState();
}

void TKDWizard::DropOrder() {
    // Wiped before the reset, since destroying the order does not by itself overwrite the card
    // data in memory.
    if (state_.PendingOrder) WipeCardDetails(state_.PendingOrder->Payment.Card);
    state_.PendingOrder.reset();
    state_.StateFlags &= ~static_cast<uint32_t>(sfApprovalPending);
    state_.LastServer.clear();
}

void TKDWizard::AddModules(uint64_t modules) {
    // Bits are only added, so recording the same modules twice changes nothing: 0x5 with 0x6 gives
    // 0x7.
    state_.ModulesOwned |= modules;
    state_.ModulesBoughtBefore |= modules;
}

void TKDWizard::CountUploadRetry() {
    ++state_.UploadRetries;
    SaveState();
}

void TKDWizard::NoteUploadAttempt() {
    // Leaves the retry counter alone; CountUploadRetry raises it separately.
    state_.LastUploadAttempt = Now();
    SaveState();
}

void TKDWizard::NoteUploadSuccess() {
    state_.UploadRetries = 0;
    ++state_.CompletedUploads;
    state_.LastUploadSuccess = Now();
    SaveState();
}

void TKDWizard::ResetUploadRetries() {
    state_.UploadRetries = 0;
    SaveState();
}

void TKDWizard::KeepConfirmation() {
    state_.ConfirmRetries = 0;
    state_.StateFlags |= sfConfirmPending;
    SaveState();
}

void TKDWizard::CountConfirmRetry() {
    ++state_.ConfirmRetries;
    SaveState();
}

void TKDWizard::FinishConfirmation() {
    state_.ConfirmRetries = 0;
    state_.StateFlags &= ~sfConfirmPending;
    SaveState();
}

void TKDWizard::MarkModulesBought(uint64_t modules) {
    AddModules(modules);
    SaveState();
}

void TKDWizard::RecordPurchase(uint64_t modules) {
    // Taken before both changes so that one assignment can undo them. MarkModulesBought has no
    // such copy and keeps its change in memory when the write fails.
    const WizardState before = state_;
    const bool unsavedBefore = unsaved_;
    AddModules(modules);
    DropOrder();
    try {
        SaveState();
    } catch (...) {
        // Memory keeps agreeing with the store: the order stays pending, and the next resume
        // asks its server again.
        state_ = before;
        // SaveState has set the mark by now. The old value is restored, not false, because an
        // earlier change may still be waiting to be written.
        unsaved_ = unsavedBefore;
        throw;
    }
}

std::string TKDWizard::VendorAddressLine() const {
    std::string line = config_.Text(ConfigField::VendorAddress1);
    for (ConfigField f : {ConfigField::VendorAddress2, ConfigField::VendorAddress3}) {
        const std::string part = config_.Text(f);
        if (!part.empty()) line += ", " + part;
    }
    const std::string city = config_.Text(ConfigField::VendorCity);
    // Province and postal code appear only together with a city. Address1 "1 Main St", no Address2
    // or Address3, city "Troy", province "NY", code "12180" give "1 Main St, Troy, NY 12180".
    if (!city.empty())
        line += ", " + city + ", " + config_.Text(ConfigField::VendorProvince) + " " +
                config_.Text(ConfigField::VendorPostalCode);
    // A country id that the list does not know adds nothing to the line.
    if (auto country = countries_.NameOf(static_cast<int16_t>(config_.Number(ConfigField::VendorCountryId))))
        line += ", " + *country;
    return line;
}

}  // namespace kdw
