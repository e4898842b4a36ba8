// The wizard component: caption, configuration loading into its lists, contact defaults.
#include <gtest/gtest.h>

#include "core/kdw_wizard.h"
#include "core/library_version.h"
#include "sample_config.h"
#include "state/state_codec.h"
#include "state_test_support.h"
#include "update/version_request.h"

namespace kdw {
namespace {

struct Loaded {
    test::MemoryHost host;
    test::RefusingStore store;
    std::unique_ptr<TKDWizard> wizard;
    explicit Loaded(const ConfigFile& config) {
        host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(config, BuildConfigKey());
        wizard = std::make_unique<TKDWizard>(nullptr, host, store);
    }
};

TEST(Wizard, CaptionAndDefaults) {
    EXPECT_EQ(WizardCaption(), std::string(kWizardDisplayName) + " v2.36.00");
    Loaded l(test::SampleConfig());
    EXPECT_EQ(l.wizard->Caption(), WizardCaption());
    EXPECT_EQ(l.wizard->ConfigFileName(), "KDWIZARD.CFG");
    EXPECT_EQ(l.wizard->HelpFile(), "C:\\Programs\\Host\\KDWIZARD.HLP");
}

// The vendor's WindowTitle titles the windows once its configuration is loaded; without one the
// library's own name and version do.
TEST(Wizard, WindowTitleReplacesTheCaptionWhenSet) {
    const struct { const char* title; std::string caption; } cases[] = {
        {"", WizardCaption()},
        {"Ledgerly Home Budget 4", "Ledgerly Home Budget 4"},
    };
    for (const auto& c : cases) {
        ConfigFile config = test::SampleConfig();
        config.SetText(ConfigField::WindowTitle, c.title);
        Loaded l(config);
        l.wizard->LoadConfig();
        EXPECT_EQ(l.wizard->Caption(), c.caption) << c.title;
    }
}

TEST(Wizard, LoadConfigFillsEveryList) {
    ConfigFile config = test::SampleConfig();
    config.salesItems[0].PriceClass = 7;  // a stored price class does not carry into the wizard
    Loaded l(config);
    l.wizard->LoadConfig();
    TKDWizard& w = *l.wizard;
    EXPECT_EQ(w.ServerList(), (std::vector<std::string>{"orders1.example", "orders2.example"}));
    EXPECT_EQ(w.MailHosts(), (std::vector<std::string>{"mail.example"}));
    EXPECT_EQ(w.LicenseText(), (std::vector<std::string>{"Line one", "Line two"}));
    EXPECT_EQ(w.SurveyText().size(), 4u);
    ASSERT_EQ(w.Countries().Entries().size(), 3u);
    EXPECT_EQ(w.Countries().NameOf(44), "Korea, Republic of");
    ASSERT_EQ(w.Modules().Entries().size(), 2u);
    EXPECT_EQ(w.Modules().Entries()[0].module.flag, 1);
    EXPECT_EQ(w.Modules().Entries()[1].module.flag, 0);
    ASSERT_EQ(w.SalesItems().size(), 1u);
    EXPECT_EQ(w.SalesItems()[0].PriceClass, -1);
    EXPECT_FLOAT_EQ(w.SalesItems()[0].DefaultPriceOf(ptPrice1), 49.95f);
    EXPECT_TRUE(w.SalesItems()[0].PricesAtDefaults());
    EXPECT_FLOAT_EQ(w.PublishedVersion(), 3.5f);
    EXPECT_EQ(w.PublishedRelease(), 2);
    EXPECT_EQ(w.ProductNumber(), 4711);
    EXPECT_EQ(w.QuantityTiers()[3], (std::array<uint8_t, 2>{50, 99}));
}

TEST(Wizard, ContactTextsTakeTheirDefaultsOnlyWhenEmpty) {
    Loaded l(test::SampleConfig());
    WizardState stored;
    stored.ContactTexts[static_cast<size_t>(ContactText::ServiceEMail)] = "newer@service.example";
    l.store.Save(stored);
    l.wizard->LoadConfig();
    const WizardState& s = l.wizard->State();
    EXPECT_EQ(s.Contact(ContactText::ServiceEMail), "newer@service.example");
    EXPECT_EQ(s.Contact(ContactText::SupportPhone), "555-0100");
    EXPECT_EQ(s.Contact(ContactText::RefundPage), "https://service.example/refund");
    EXPECT_EQ(s.Contact(ContactText::ServiceFax), "");
    EXPECT_TRUE(s.StateFlags & sfNewVersionNoted);
}

TEST(Wizard, StateIsWrittenAtDestructionOnlyWhenItWasLoaded) {
    Loaded loaded(test::SampleConfig());
    loaded.wizard->LoadConfig();
    int before = loaded.store.saves;
    loaded.wizard.reset();
    EXPECT_EQ(loaded.store.saves, before + 1);

    Loaded never(test::SampleConfig());
    never.wizard.reset();  // configuration never read: nothing to write over the stored state
    EXPECT_EQ(never.store.saves, 0);

    // A store that cannot hand its state over still holds the customer's: neither loading the
    // configuration (which fills in the vendor's contact defaults) nor the end may write over it.
    Loaded unavailable(test::SampleConfig());
    WizardState customers;
    customers.NetStamp = {17, 23};
    customers.UploadRetries = 2;
    unavailable.store.Save(customers);
    unavailable.store.saves = 0;
    unavailable.store.available = false;
    unavailable.wizard->LoadConfig();
    EXPECT_TRUE(unavailable.wizard->SalesItems().empty());  // items come only with a loaded state
    unavailable.wizard.reset();
    EXPECT_EQ(unavailable.store.saves, 0);
    unavailable.store.available = true;
    EXPECT_EQ(unavailable.store.Stored(), customers);
}

TEST(CountryList, LinesBecomeIdsAndNames) {
    CountryList list;
    list.LoadFromBlock("7,Canada\r\n1,United States\n7,Canada again\r44,Korea, Republic of,South\r\n");
    ASSERT_EQ(list.Entries().size(), 4u);
    EXPECT_EQ(list.NameOf(7), "Canada");  // the first of two equal ids
    EXPECT_EQ(list.NameOf(44), "Korea, Republic of,South");
    EXPECT_FALSE(list.NameOf(2));
    EXPECT_EQ(list.SortedByName().front().name, "Canada");
    EXPECT_EQ(list.SortedByName().back().name, "United States");

    list.LoadFromBlock("");
    EXPECT_TRUE(list.Entries().empty());

    for (const char* bad : {"x7,Nowhere", "Nowhere", ",Nameless", "99999999999,Big"}) {
        try {
            list.LoadFromBlock(bad);
            ADD_FAILURE() << bad;
        } catch (const EKDWError& e) {
            EXPECT_NE(std::string(e.what()).find("is not a valid integer value"), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace kdw

namespace kdw {
namespace {

TEST(WizardState, BucketsAreWrittenOnlyWhenChangedOrCommitted) {
    Loaded l(test::SampleConfig());
    l.wizard->LoadConfig();
    TKDWizard& w = *l.wizard;
    struct Step { int num; int32_t value; bool commit; int writes; } steps[] = {
        {3, 42, false, 1},  // changed
        {3, 42, false, 0},  // same value, no commit: nothing written
        {3, 42, true, 1},   // same value, commit
        {15, -5, true, 2},  // changed and commit
    };
    for (const Step& s : steps) {
        int before = l.store.saves;
        w.SetUserBucket(s.num, s.value, s.commit);
        EXPECT_EQ(l.store.saves - before, s.writes) << s.num << " " << s.value << " " << s.commit;
        EXPECT_EQ(w.UserBucket(s.num), s.value);
    }
    int before = l.store.saves;
    w.SetUserFlag(15, true, false);
    EXPECT_EQ(l.store.saves - before, 1);
    EXPECT_TRUE(w.UserFlag(15));
    EXPECT_FALSE(w.UserFlag(14));
    w.SetUserFlag(15, false, true);
    EXPECT_EQ(l.store.saves - before, 3);
    EXPECT_FALSE(w.UserFlag(15));
}

// A write that fails leaves the change in memory; the next call, even one that changes nothing,
// writes it after all instead of reporting success over a store that never got it.
TEST(WizardState, AFailedWriteIsRetriedByTheNextCall) {
    Loaded l(test::SampleConfig());
    l.wizard->LoadConfig();
    TKDWizard& w = *l.wizard;
    l.store.failures = 1;
    EXPECT_THROW(w.SetUserBucket(3, 42, false), EKDWError);
    EXPECT_EQ(l.store.Stored().UserBuckets[3], 0);
    const int before = l.store.saves;
    EXPECT_NO_THROW(w.SetUserBucket(3, 42, false));
    EXPECT_EQ(l.store.saves - before, 1) << "the same value again: written now";
    EXPECT_EQ(l.store.Stored().UserBuckets[3], 42);
    w.SetUserBucket(3, 42, false);
    EXPECT_EQ(l.store.saves - before, 1) << "saved once, the same value is not written again";

    // Any setter's failure is carried by the next write, whoever makes it.
    l.store.failures = 1;
    EXPECT_THROW(w.SetUserFlag(2, true, false), EKDWError);
    w.SetUserBucket(3, 42, false);
    EXPECT_TRUE(l.store.Stored().UserFlags & (1u << 2));
}

TEST(WizardState, FinishOrderEmptiesTheOrderAndKeepsTheRest) {
    Loaded l(test::SampleConfig());
    l.wizard->LoadConfig();
    TKDWizard& w = *l.wizard;
    TPendingOrder order;
    order.Payment.PayTypeFlags = ptfCardByInternet;
    order.Lines[0] = {"Quillex Ledger", 49.95f};
    w.StorePendingOrder(order);
    w.SetLastServer(std::string(60, 's'));
    w.SetStateFlags(sfApprovalPending | sfConfirmPending, 0);
    EXPECT_EQ(w.State().LastServer.size(), 48u);
    EXPECT_EQ(w.PendingMask(), pmOrder);
    order.Key = w.PendingOrder()->Key;
    EXPECT_EQ(l.store.Stored().PendingOrder, order);

    w.FinishOrder();
    EXPECT_EQ(w.PendingMask(), 0u);
    EXPECT_FALSE(w.PendingOrder());
    EXPECT_FALSE(l.store.Stored().PendingOrder);
    EXPECT_EQ(w.State().LastServer, "");
    EXPECT_FALSE(w.HasStateFlag(sfApprovalPending));
    EXPECT_TRUE(w.HasStateFlag(sfConfirmPending));
}

// An order gets its key when it is first stored, from the system's random source, and keeps it
// while it changes (paper instead of the upload); the next order gets another.
TEST(WizardState, AnOrderKeepsItsKeyAndTheNextGetsAnother) {
    Loaded l(test::SampleConfig());
    l.wizard->LoadConfig();
    TKDWizard& w = *l.wizard;
    TPendingOrder order;
    order.Payment.PayTypeFlags = ptfCardByInternet;
    w.StorePendingOrder(order);
    const OrderKey first = w.PendingOrder()->Key;
    EXPECT_TRUE(HasOrderKey(first));
    EXPECT_EQ(l.store.Stored().PendingOrder->Key, first);

    TPendingOrder changed = *w.PendingOrder();
    changed.Payment.PayTypeFlags = ptfCardByFax;
    w.StorePendingOrder(changed);
    EXPECT_EQ(w.PendingOrder()->Key, first);

    w.FinishOrder();
    w.StorePendingOrder(order);
    EXPECT_TRUE(HasOrderKey(w.PendingOrder()->Key));
    EXPECT_NE(w.PendingOrder()->Key, first);
}

// The order's end leaves no card behind in the stored state: neither the state file nor its
// previous copy holds the sealed card, and the store remembers no card either (the same card
// given again is sealed afresh).
TEST(WizardState, FinishedOrderLeavesNoCardInAnyCopyOfTheState) {
    test::StateScratchDir dir;
    test::FsFileLayer files;
    test::TestUserProtector user;
    const std::string path = dir.Path("Host.kds");
    auto store = test::MakeStore(files, user, {path});
    test::MemoryHost host;
    host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(test::SampleConfig(), BuildConfigKey());
    TKDWizard w(nullptr, host, *store);
    w.LoadConfig();
    // Holds a sealed card: its blob is there (the protector here never opens one).
    auto holdsSealedCard = [](const std::string& file) {
        struct Closed : CardProtector {
            std::vector<uint8_t> Protect(const std::vector<uint8_t>&) override { throw EKDWError("closed"); }
            std::vector<uint8_t> Unprotect(const std::vector<uint8_t>&) override { throw EKDWError("closed"); }
        } closed;
        bool sealed = false;
        DecodeState(test::ReadBytes(file), closed, &sealed);
        return sealed;
    };

    w.StorePendingOrder(test::FilledOrder(1));
    w.SetStateFlags(sfApprovalPending, 0);
    ASSERT_TRUE(holdsSealedCard(path));
    ASSERT_TRUE(holdsSealedCard(path + ".bak"));
    w.FinishOrder();
    EXPECT_FALSE(holdsSealedCard(path));
    EXPECT_FALSE(holdsSealedCard(path + ".bak"));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Host.kds", "Host.kds.bak"})) << "no temporary file is left";

    const int sealed = user.protects;
    w.StorePendingOrder(test::FilledOrder(1));
    EXPECT_EQ(user.protects, sealed + 1) << "the finished order's card was still remembered";
    EXPECT_EQ(test::CardNumberOf(w.State()), test::kTestCardNumber);
}

TEST(WizardState, VendorAddressLine) {
    ConfigFile c = test::SampleConfig();
    c.SetText(ConfigField::VendorAddress1, "12 Harrow Lane");
    c.SetText(ConfigField::VendorAddress3, "Suite 4");
    c.SetText(ConfigField::VendorCity, "Albany");
    c.SetText(ConfigField::VendorProvince, "NY");
    c.SetText(ConfigField::VendorPostalCode, "12207");
    c.SetNumber(ConfigField::VendorCountryId, 1);
    Loaded l(c);
    l.wizard->LoadConfig();
    EXPECT_EQ(l.wizard->VendorAddressLine(), "12 Harrow Lane, Suite 4, Albany, NY 12207, United States");

    c.SetText(ConfigField::VendorCity, "");
    c.SetNumber(ConfigField::VendorCountryId, 99);  // not in the list: no country part
    Loaded bare(c);
    bare.wizard->LoadConfig();
    EXPECT_EQ(bare.wizard->VendorAddressLine(), "12 Harrow Lane, Suite 4");
}

// A version reply is recorded whole and at once; a check without one keeps none of an earlier
// reply's message; the check date keeps the day only.
TEST(WizardState, VersionCheckRecords) {
    Loaded l(test::SampleConfig());
    l.wizard->LoadConfig();
    TKDWizard& w = *l.wizard;
    TVersionReply reply;
    reply.NetStamp = {71, -72};
    reply.UpdateStatus = 1;
    reply.PostDownloadMessage = "Run SETUP.EXE.";
    reply.ContactTexts = {"800-555-0100", "orders@vendor.example", "555-0101", "555-0102", "help@vendor.example",
                          "555-0103", "555-0104", "www.vendor.example/refund"};
    const WizardState before = w.State();
    int saves = l.store.saves;
    w.RecordVersionReply(reply);
    w.RecordVersionReply(reply);
    EXPECT_EQ(l.store.saves - saves, 2);
    const WizardState stored = l.store.Stored();
    EXPECT_EQ(stored.CheckCount, before.CheckCount + 2);
    EXPECT_EQ(stored.NetStamp, reply.NetStamp);
    EXPECT_EQ(stored.ContactTexts, reply.ContactTexts);
    EXPECT_NE(stored.StateFlags & sfVersionInfoReceived, 0u);
    EXPECT_EQ(stored.PostDownloadMessage, "Run SETUP.EXE.");
    EXPECT_EQ(stored.LastCheckDate, before.LastCheckDate) << "the date is the check's own record";
    // The next request sends back what the reply assigned and counts the checks made.
    const TVersionRequest request = BuildVersionRequest(w);
    EXPECT_EQ(request.NetStamp, reply.NetStamp);
    EXPECT_EQ(request.CheckCount, stored.CheckCount);
    EXPECT_EQ(request.ProductNumber, 4711);
    EXPECT_FLOAT_EQ(request.PublishedVersion, 3.5f);
    EXPECT_EQ(request.PublishedRelease, 2);

    saves = l.store.saves;
    w.ForgetPostDownloadMessage();
    w.SetLastCheckDate(46004.75);
    EXPECT_EQ(l.store.saves - saves, 2);
    EXPECT_EQ(l.store.Stored().PostDownloadMessage, "");
    EXPECT_EQ(l.store.Stored().LastCheckDate, 46004.0);
    EXPECT_EQ(l.store.Stored().CheckCount, before.CheckCount + 2);
}

}  // namespace
}  // namespace kdw
