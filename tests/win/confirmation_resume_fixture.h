// The fixture of the tests that resume a kept order confirmation: the state of a host that
// ended with the mail kept in CONFIRM.TXT, written before the library starts, and the resume.
#pragma once

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "online_order_fixture.h"
#include "state/state_codec.h"

namespace kdw::test {

inline constexpr const char* kDesk = "desk@vendor.example";
inline constexpr long kRetryLimit = 2;

inline std::string ConfirmPath() { return ProgramDirectory() + "CONFIRM.TXT"; }

// The state of a host that ended with a confirmation kept (and, with `withFile`, its file),
// written before the library starts.
inline void SeedKeptConfirmation(const std::string& product, uint16_t attemptsMade, bool withFile) {
    const std::string folder = AppDataFolder() + "\\" + SafeFileNamePart(product, "Product");
    CreateDirectoryA(folder.c_str(), nullptr);
    WizardState kept;
    kept.StateFlags = sfConfirmPending;
    kept.ConfirmRetries = attemptsMade;
    TestDpapi user;
    WriteAll(folder + "\\" + ProgramBaseName() + ".kds", EncodeState(kept, user));
    DeleteFileA(ConfirmPath().c_str());
    if (withFile) {
        std::ofstream out(ConfirmPath(), std::ios::binary | std::ios::trunc);
        out << "A KEPT CONFIRMATION\r\n";
    }
}

// A kept confirmation from an earlier run, with the later attempts made so far: the state is
// written before the library starts, as a host that ended after the failed send left it.
class ConfirmationResume : public RegWizard {
protected:
    void TearDown() override { DeleteFileA(ConfirmPath().c_str()); }

    ClosedPort closedPort_;  // where a resume finds no mail server

    // `more` sets what a test needs beyond the kept mail's settings.
    void Start(uint16_t attemptsMade, bool withFile, long mailPort = 0, const char* mailHosts = "127.0.0.1\r\n",
               const std::function<void(ConfigFile&)>& more = nullptr) {
        const std::string product =
            "Mail Resume " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
        SeedKeptConfirmation(product, attemptsMade, withFile);
        const long port = mailPort ? mailPort : closedPort_.Port();
        Initialise({.longAgreement = false, .payOptions = 0x08, .configure = [&](ConfigFile& c) {
                        c.SetText(ConfigField::ProductName, product);
                        c.Block(TextBlock::MailHosts) = mailHosts;
                        c.SetNumber(ConfigField::MailPort, port);
                        c.SetNumber(ConfigField::MailTimeOut, 5);
                        c.SetText(ConfigField::OrderEMailAddress, kDesk);
                        c.SetNumber(ConfigField::ConfirmRetryLimit, kRetryLimit);
                        if (more) more(c);
                    }});
        product_ = product;
    }

    // Resumes while a second thread answers the boxes (the first with `first`); returns the result.
    int Resume(std::vector<std::string>& boxes, int first = IDYES) {
        std::thread answer([&] { boxes = AnswerRemainingBoxes(first); });
        const int result = lib.Get(&KDW_RW_ResumeUpload, "KDW_RW_ResumeUpload")();
        answer.join();
        return result;
    }

    void ExpectCleared() {
        const WizardState state = StoredState(product_);
        EXPECT_EQ(state.StateFlags & sfConfirmPending, 0u);
        EXPECT_EQ(state.ConfirmRetries, 0);
    }
};

}  // namespace kdw::test
