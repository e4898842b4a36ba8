// TKDWizard: construction, configuration loading and the persistent state.
#include "core/kdw_wizard.h"

#include <chrono>

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "config/config_messages.h"
#include "core/library_version.h"

namespace kdw {

namespace {

constexpr const char* kDefaultConfigFileName = "KDWIZARD.CFG";
constexpr const char* kHelpFileName = "KDWIZARD.HLP";

// Where each of the eight contact texts takes its default from, in stored order.
constexpr std::array<ConfigField, 8> kContactDefaults{
    ConfigField::ServiceUSPhone, ConfigField::ServiceEMail, ConfigField::ServiceFax, ConfigField::ServicePhone,
    ConfigField::VendorEMail,    ConfigField::VendorFax,    ConfigField::VendorPhone, ConfigField::RefundPage,
};

}  // namespace

TKDWizard::TKDWizard(TComponent* owner, HostEnvironment& environment, StateStore& store)
    : TComponent(owner), environment_(environment), store_(store) {
    random_.seed(static_cast<std::mt19937::result_type>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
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

void TKDWizard::LoadConfig(const std::string& fileName) {
    if (!fileName.empty()) configFileName_ = fileName;
    const std::string path = environment_.ApplicationDirectory() + configFileName_;
    if (!environment_.FileExists(path)) throw EKDWError(Format(kConfigMissingTemplate, {UpperCase(path)}));

    config_ = DecodeConfigFile(environment_.ReadFile(path), BuildConfigKey());

    for (size_t i = 0; i < kContactDefaults.size(); ++i) contactDefaults_[i] = config_.Text(kContactDefaults[i]);
    quantityTiers_ = config_.Tiers();

    serverList_ = SplitLines(config_.Block(TextBlock::ServerList));
    mailHosts_ = SplitLines(config_.Block(TextBlock::MailHosts));
    licenseText_ = SplitLines(config_.Block(TextBlock::LicenseText));
    countries_.LoadFromBlock(config_.Block(TextBlock::CountryList));
    surveyText_ = SplitLines(config_.Block(TextBlock::SurveyText));

    LoadState();

    bool filled = false;
    for (size_t i = 0; i < contactDefaults_.size(); ++i) {
        if (state_.ContactTexts[i].empty() && !contactDefaults_[i].empty()) {
            state_.ContactTexts[i] = contactDefaults_[i];
            filled = true;
        }
    }
    if (filled) SaveState();

    if (stateLoaded_) {
        const float version = config_.Single(ConfigField::PublishedVersion);
        if (version != state_.PublishedVersion) {
            state_.StateFlags |= sfNewVersionNoted;
            state_.PublishedVersion = version;
        } else {
            state_.StateFlags &= ~static_cast<uint32_t>(sfNewVersionNoted);
        }
        modules_.Load(config_.modules);
        salesItems_.clear();
        for (const SalesItemRecord& r : config_.salesItems) salesItems_.push_back(TSalesItem::FromRecord(r));
        publishedVersion_ = version;
        publishedRelease_ = static_cast<uint16_t>(config_.Number(ConfigField::PublishedRelease));
        productNumber_ = static_cast<int32_t>(config_.Number(ConfigField::ProductNumber));
        SaveState();
    }
}

void TKDWizard::LoadState() {
    WizardState loaded;
    stateLoaded_ = store_.Load(loaded);
    if (stateLoaded_) state_ = std::move(loaded);
}

void TKDWizard::SaveState() { store_.Save(state_); }

}  // namespace kdw
