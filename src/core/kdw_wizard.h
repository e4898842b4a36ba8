// TKDWizard: the one object behind the exported interface. It owns the configuration, the lists
// built from it, the persistent state and the cipher component.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cipher/kdg_crypto.h"
#include "common/component.h"
#include "config/config_file.h"
#include "core/customer_info.h"
#include "core/host_environment.h"
#include "pricing/country_list.h"
#include "protocol/version_messages.h"
#include "pricing/module_list.h"
#include "config/sales_item.h"
#include "state/state_store.h"
#include "state/wizard_state.h"

namespace kdw {

// PendingMask bits: what waits for an upload.
enum : uint32_t {
    pmOrder = 0x02,  // an order paid by card over the Internet
};

class TKDWizard : public TComponent {
public:
    // The environment and the state store must outlive the wizard.
    TKDWizard(TComponent* owner, HostEnvironment& environment, StateStore& store);
    // The same with a store of the wizard's own: its state binding lives and dies with it.
    TKDWizard(TComponent* owner, HostEnvironment& environment, std::unique_ptr<StateStore> store);
    // Writes the persistent state (when it was loaded) before the lists are freed.
    ~TKDWizard() override;

    const std::string& ConfigFileName() const { return configFileName_; }
    void SetConfigFileName(std::string name) { configFileName_ = std::move(name); }
    // The title of every window and message box: the configuration's WindowTitle once one is
    // loaded and sets it, else the library's own name and version.
    const std::string& Caption() const { return caption_; }
    const std::string& HelpFile() const { return helpFile_; }
    // Directory of the host program, with its trailing separator: where its files lie.
    std::string ApplicationDirectory() const { return environment_.ApplicationDirectory(); }

    // Reads and checks the configuration file in the host program's directory, fills the
    // lists and loads the persistent state. A non-empty name replaces ConfigFileName. `accept`,
    // when given, sees the configuration before the state is touched and may refuse it by
    // raising; the state is then neither loaded nor written.
    void LoadConfig(const std::string& fileName = "",
                    const std::function<void(const ConfigFile&)>& accept = nullptr);

    void LoadState();
    void SaveState();
    bool StateLoaded() const { return stateLoaded_; }
    // Set when loading had to fall back to an older copy of the state; the host is told.
    const std::string& StateNotice() const { return stateNotice_; }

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

    // State setters: each changes the state and writes it at once. When writing fails the
    // change stays in memory and the state stays marked unsaved, so that the next write (by
    // any setter, even one that changes nothing) tries again.
    void SetStateFlags(uint32_t set, uint32_t clear);
    bool HasStateFlag(uint32_t bit) const { return (state_.StateFlags & bit) != 0; }
    // Host-defined values. A bucket is written only when it changed, and again with Commit;
    // a flag is written always, and again with Commit.
    int32_t UserBucket(int num) const { return state_.UserBuckets.at(static_cast<size_t>(num)); }
    void SetUserBucket(int num, int32_t value, bool commit);
    bool UserFlag(int num) const { return (state_.UserFlags >> num) & 1u; }
    void SetUserFlag(int num, bool value, bool commit);

    // Checks the customer's details by the domestic or foreign rules, then stores and writes
    // them; the first failing rule raises its message and nothing is stored.
    void SetCustomerInfo(const CustomerInput& input);
    const TCustomerInfo& CustomerInfo() const { return state_.Customer; }
    // The local date and time as a date-time value (days since 1899-12-30).
    double Now() const;

    // The customer's details; storing keeps the 64 further bytes as they are.
    void StoreCustomerInfo(const TCustomerInfo& info);
    // The order being processed: its payment record and order lines, replacing any earlier one.
    void StorePendingOrder(const TPendingOrder& order);
    const std::optional<TPendingOrder>& PendingOrder() const { return state_.PendingOrder; }
    // The survey answers and SurveyDone, as the survey pages confirmed them.
    void SetSurveyAnswers(const SurveyAnswers& answers);
    void SetLastServer(const std::string& host);  // at most 48 characters are kept
    // The two numbers the order server assigned to this installation.
    void SetNetStamp(const std::array<int32_t, 2>& stamp);
    // A version reply arrived: one more completed check, the server's NetStamp, its eight
    // contact texts, the version information flag and its post-download message.
    void RecordVersionReply(const TVersionReply& reply);
    // A version check that brought no reply: the post-download message of an earlier one goes.
    void ForgetPostDownloadMessage();
    // The date of a version check attempt (the whole day; the time of day is dropped).
    void SetLastCheckDate(double date);
    // Drops the pending order (its card data wiped from memory), clears the waiting-for-approval
    // flag and the last server, and writes the state; the store then keeps no copy of the card.
    void FinishOrder();
    // pmOrder: an order paid by card over the Internet waits for its upload.
    uint32_t PendingMask() const {
        return state_.PendingOrder && state_.PendingOrder->NeedsUpload() ? pmOrder : 0u;
    }

    // The upload step's records, each written at once: one more retry counted, the time of an
    // attempt, a successful upload (counter back to 0, one more completed), the counter back to 0.
    void CountUploadRetry();
    void NoteUploadAttempt();
    void NoteUploadSuccess();
    void ResetUploadRetries();

    // The kept order confirmation's records, each written at once: kept for a later attempt
    // (ConfirmPending set, no attempts made yet), one more later attempt counted, and finished
    // or given up (ConfirmPending cleared, the counter back to 0).
    void KeepConfirmation();
    void CountConfirmRetry();
    void FinishConfirmation();

    // Records the modules of an approved order as owned now and bought before.
    void MarkModulesBought(uint64_t modules);
    // The approved order in one write: its modules bought (as MarkModulesBought) and the order
    // finished (as FinishOrder). When the write fails the state in memory is as it was before
    // (the order still pending) and the store's error is raised.
    void RecordPurchase(uint64_t modules);

    // The proof-of-purchase code of the last completed order, for the life of the library.
    const std::string& ProofOfPurchase() const { return proofOfPurchase_; }
    void SetProofOfPurchase(std::string code) { proofOfPurchase_ = std::move(code); }

    // "Address1, Address2, Address3, City, Province PostalCode, Country": the vendor's address
    // in one line, as forms and receipts print it.
    std::string VendorAddressLine() const;
    TKDGCrypto& Crypto() { return *crypto_; }

private:
    // In memory only: the pending order gone with its flag and server; modules owned and bought.
    void DropOrder();
    void AddModules(uint64_t modules);

    HostEnvironment& environment_;
    std::unique_ptr<StateStore> ownStore_;  // empty when the store is borrowed
    StateStore& store_;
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
    bool unsaved_ = false;  // memory holds changes that the store does not have yet
    std::string stateNotice_;
    std::string proofOfPurchase_;
};

}  // namespace kdw
