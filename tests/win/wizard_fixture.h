// The ordering wizard's GUI tests: a configuration of their own per test, the wizard shown
// through KDW_RW_ShowRegWizard while a second thread works it, and a customer that passes.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "sample_config.h"
#include "state_reading.h"
#include "wizard_driver.h"

namespace kdw::test {

namespace ids = wizard_ids;

inline std::string SurveyText() {
    std::string text;
    for (int q = 1; q <= 8; ++q) {
        text += "Question " + std::to_string(q) + "?\r\n";
        for (int a = 1; a <= 3; ++a) text += "Answer " + std::to_string(q) + "." + std::to_string(a) + "\r\n";
        text += "----\r\n";
    }
    text += "What do you use it for?\r\n";
    for (int a = 1; a <= 20; ++a) text += "Use " + std::to_string(a) + "\r\n";
    text += "----\r\nWhich system do you run?\r\n";
    for (int a = 1; a <= 8; ++a) text += "System " + std::to_string(a) + "\r\n";
    text += "----\r\n";
    return text;
}

inline std::string LongAgreement() {
    std::string text = "END USER LICENSE AGREEMENT\r\n\r\n";
    for (int i = 1; i <= 80; ++i) text += std::to_string(i) + ".\tClause number " + std::to_string(i) + " of the agreement.\r\n";
    return text + "END OF AGREEMENT\r\n";
}

struct WizardOptions {
    bool longAgreement = true;
    uint32_t payOptions = 0x0300;  // both survey pages
    std::function<void(ConfigFile&)> configure{};  // further changes to the configuration
};

class RegWizard : public ::testing::Test {
protected:
    // A configuration of its own per test and run: the product name names the state's folder,
    // so that tests running side by side never share a state.
    void Initialise(const WizardOptions& options = {}) {
        ConfigFile c = SampleConfig();
        product_ = OwnProductName("Wizard Test");
        c.SetText(ConfigField::ProductName, product_);
        c.SetNumber(ConfigField::HomeCountryId, 1);
        c.SetNumber(ConfigField::PayOptions, options.payOptions);
        c.Block(TextBlock::CountryList) = "1,United States\r\n7,Canada\r\n44,Korea, Republic of\r\n49,Germany";
        c.Block(TextBlock::SurveyText) = SurveyText();
        c.Block(TextBlock::LicenseText) = options.longAgreement ? LongAgreement() : "Short agreement.\r\nThat is all.\r\n";
        if (options.configure) options.configure(c);
        config_ = c;
        WriteConfig(c, "REGWIZ");
        ASSERT_EQ(lib.Initialize("REGWIZ", "open-sesame"), 1) << lib.LastError();
    }

    // The vendor ships a changed configuration of the same product; the library reads it anew.
    void Reconfigure(const std::function<void(ConfigFile&)>& change) {
        change(config_);
        WriteConfig(config_, "REGWIZ");
        ASSERT_EQ(lib.Initialize("REGWIZ", "open-sesame"), 1) << lib.LastError();
    }

    // Shows the wizard while `drive` works it from another thread; returns the export's result.
    int Run(short showType, const std::function<void(HWND)>& drive, short moduleNum = -1) {
        auto show = lib.Get(&KDW_RW_ShowRegWizard, "KDW_RW_ShowRegWizard");
        if (!show) return -99;
        bool found = false;
        std::thread driver([&] {
            HWND wizard = WaitForWizard();
            found = wizard != nullptr;
            if (!wizard) return;
            Settle(wizard);
            drive(wizard);
        });
        const int result = show(showType, moduleNum);
        driver.join();
        EXPECT_TRUE(found) << "the wizard did not appear";
        return result;
    }

    int Flag(const char* name) {
        auto get = reinterpret_cast<KDW_RESULT(WINAPI*)()>(reinterpret_cast<void*>(GetProcAddress(lib.Module(), name)));
        return get ? get() : -99;
    }

    std::string product_;
    ConfigFile config_;
    // Declared between the two: runs once the library below has been unloaded and let go of
    // the state, while product_ still holds the name.
    StateFolderRemoval stateFolder_{product_};
    Kdw32Library lib;
};

// Fills a domestic customer that passes every check.
inline void FillDomestic(HWND w) {
    Type(w, ids::FirstName, "Jane");
    Type(w, ids::Initial, "q");
    Type(w, ids::LastName, "Doe");
    Type(w, ids::Company, "Doe Widgets");
    PickCountry(w, "United States");
    Type(w, ids::Address1, "12 Main Street");
    Type(w, ids::City, "Springfield");
    Type(w, ids::Province, "IL");
    Type(w, ids::PostalCode, "62704");
    Type(w, ids::EMailAddress, "jane@doe.example");
    Type(w, ids::PhoneNumber, "(212) 555.1234");
}

inline void AcceptShortAgreement(HWND w) {
    Press(w, ids::Next);
    Settle(w);
}

}  // namespace kdw::test
