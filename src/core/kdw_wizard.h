// TKDWizard: the one object behind the exported interface. It owns the configuration, the lists
// built from it, the persistent state and the cipher component.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cipher/kdg_crypto.h"
#include "common/component.h"
#include "config/config_file.h"
#include "core/host_environment.h"
#include "pricing/country_list.h"
#include "pricing/module_list.h"
#include "pricing/sales_item.h"
#include "state/state_store.h"
#include "state/wizard_state.h"

namespace kdw {

class TKDWizard : public TComponent {
public:
    // The environment and the state store must outlive the wizard.
    TKDWizard(TComponent* owner, HostEnvironment& environment, StateStore& store);
    // Writes the persistent state (when it was loaded) before the lists are freed.
    ~TKDWizard() override;

    const std::string& ConfigFileName() const { return configFileName_; }
    void SetConfigFileName(std::string name) { configFileName_ = std::move(name); }
    const std::string& Caption() const { return caption_; }
    const std::string& HelpFile() const { return helpFile_; }

    // Reads and checks the configuration file in the host program's directory, fills the
    // lists and loads the persistent state. A non-empty name replaces ConfigFileName.
    void LoadConfig(const std::string& fileName = "");

    void LoadState();
    void SaveState();
    bool StateLoaded() const { return stateLoaded_; }

    // The fixed record as read (product and ordering blocks among it).
    const ConfigFile& Config() const { return config_; }
    const std::vector<std::string>& ServerList() const { return serverList_; }
    const std::vector<std::string>& MailHosts() const { return mailHosts_; }
    const std::vector<std::string>& LicenseText() const { return licenseText_; }
    const std::vector<std::string>& SurveyText() const { return surveyText_; }
    const CountryList& Countries() const { return countries_; }
    const ModuleList& Modules() const { return modules_; }
    std::vector<TSalesItem>& SalesItems() { return salesItems_; }
    const std::array<std::array<uint8_t, 2>, 4>& QuantityTiers() const { return quantityTiers_; }

    float PublishedVersion() const { return publishedVersion_; }
    uint16_t PublishedRelease() const { return publishedRelease_; }
    int32_t ProductNumber() const { return productNumber_; }

    const WizardState& State() const { return state_; }
    TKDGCrypto& Crypto() { return *crypto_; }
    std::mt19937& Random() { return random_; }

private:
    HostEnvironment& environment_;
    StateStore& store_;
    std::mt19937 random_;
    std::string caption_;
    std::string configFileName_;
    std::string helpFile_;

    std::vector<std::string> serverList_;
    CountryList countries_;
    std::vector<std::string> licenseText_;
    ModuleList modules_;
    std::vector<std::string> mailHosts_;
    std::vector<std::string> surveyText_;
    std::vector<TSalesItem> salesItems_;
    std::unique_ptr<TKDGCrypto> crypto_;

    ConfigFile config_;
    std::array<std::array<uint8_t, 2>, 4> quantityTiers_{};
    std::array<std::string, 8> contactDefaults_;
    float publishedVersion_ = 0;
    uint16_t publishedRelease_ = 0;
    int32_t productNumber_ = 0;

    WizardState state_;
    bool stateLoaded_ = false;
};

}  // namespace kdw
