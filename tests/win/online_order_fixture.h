// The online order tests' fixture: a card order configuration that sends to the reference
// order server which with_orderd.sh starts, the customer who places the order through the real
// wizard, the answers to the library's boxes, and what the server's listing must show.
#pragma once

#include <winsock2.h>
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "closed_port.h"
#include "common/text.h"
#include "config/key_pins.h"
#include "own_windows.h"
#include "pin_digits.h"
#include "state_reading.h"
#include "wizard_fixture.h"

namespace kdw::test {

using namespace wizard_ids;

inline constexpr const char* kPassword = "tr4nsact!on";  // with_orderd.sh gives the server the same
inline constexpr int kProgressLogMemo = 100;
inline constexpr int kErrorFormText = 103;    // the error report form's error text
inline constexpr int kErrorFormHandler = 109;  // and what handled it

inline std::string Environment(const char* name) {
    char value[MAX_PATH] = "";
    const DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? value : "";
}

inline std::string HostDirectory() {
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, sizeof path);
    return ExtractFileDir(path);
}

inline bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A whole file as text; empty when it cannot be read.
inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return SplitLines(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

// A message box of the library: neither the wizard, a progress window (transaction, mail) nor
// the error report form (all carry the wizard caption too).
inline bool IsLibraryBox(HWND d) { return !IsWizardDialog(d) && !GetDlgItem(d, kProgressLogMemo) && !GetDlgItem(d, kErrorFormText); }

inline std::string AnswerBox(int button, int tries = 600) {
    HWND box = WaitForOwnDialog(WizardCaption(), IsLibraryBox, tries);
    if (!box) return "(no box)";
    const std::string text = MessageBoxText(box);
    PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(25);
    return text;
}

// The boxes still to come until none comes for three seconds: the first answered with `first`,
// the others with OK.
inline std::vector<std::string> AnswerRemainingBoxes(int first = IDOK) {
    std::vector<std::string> texts;
    while (HWND box = WaitForOwnDialog(WizardCaption(), IsLibraryBox, 60)) {
        texts.push_back(MessageBoxText(box));
        PostMessageA(box, WM_COMMAND, static_cast<WPARAM>(texts.size() == 1 ? first : IDOK), 0);
        for (int i = 0; i < 200 && IsWindow(box) && IsWindowVisible(box); ++i) Sleep(25);
    }
    return texts;
}

// What with_orderd.sh looks for in the server's listing afterwards, one piece a line.
inline void ExpectListing(const std::string& pieces) {
    std::ofstream expected(Environment("KDW_TEST_ORDERD_EXPECT"), std::ios::binary | std::ios::trunc);
    expected << pieces;
}

inline std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}


// The pin of the key orderd serves TLS with, when with_orderd.sh --tls started it that way.
inline std::string OrderdPinDigits() { return Environment("KDW_TEST_ORDERD_PIN"); }

// Orders and version checks over TLS, trusting `pins`.
inline void SecureWithPins(ConfigFile& c, const std::vector<KeyPin>& pins) {
    c.SetNumber(ConfigField::OrderTls, 1);
    c.SetPins(ConfigField::ServerKeyPins, pins);
}

class OnlineOrder : public RegWizard {
protected:
    // Every case needs the server with_orderd.sh starts.
    void SetUp() override {
        if (Environment("KDW_TEST_ORDERD_PORT").empty())
            GTEST_SKIP() << "run through with_orderd.sh, which starts the order server";
    }

    static long ServerPort() { return std::stol(Environment("KDW_TEST_ORDERD_PORT")); }

    // A card order configuration that sends to `port` of 127.0.0.1, with `more` changes. PayOptions
    // 0x10: the receipt shows the card details (masked). When orderd speaks TLS, the connections
    // do too, trusting its key among two pins as during a change of keys.
    void InitialiseForServer(long port, uint32_t payOptions = 0x10,
                             const std::function<void(ConfigFile&)>& more = nullptr) {
        Initialise({.longAgreement = false, .payOptions = payOptions, .configure = [&](ConfigFile& c) {
                        c.Block(TextBlock::ServerList) = "127.0.0.1\r\n";
                        c.SetNumber(ConfigField::OrderServerPort, port);
                        c.SetNumber(ConfigField::ServerTimeOut, 20);
                        c.SetText(ConfigField::TransactionPassword, kPassword);
                        c.SetSingle(ConfigField::MaxTotalDue, 5000.0f);
                        c.SetNumber(ConfigField::AcceptedCards, 0x0D);
                        if (const std::string digits = OrderdPinDigits(); !digits.empty())
                            SecureWithPins(c, {PinFromDigits(std::string(64, 'e')), PinFromDigits(digits)});
                        if (more) more(c);
                    }});
    }

    // From the agreement to the charge, agreed to, and the customer online; returns the total.
    static std::string PlaceCardOrder(HWND w, std::string* connected = nullptr) {
        AcceptShortAgreement(w);
        FillDomestic(w);
        Press(w, ids::Next);
        Settle(w);
        TickRow(w, 0);
        Press(w, ids::Next);
        Settle(w);
        const std::string total = Caption(w, TotalDue);
        SendMessageA(GetDlgItem(w, CardNumber), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("4111 1111 1111 1111"));
        SendMessageA(GetDlgItem(w, CardExpires), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("1230"));
        Press(w, ids::Next);
        AnswerBox(IDYES);  // the charge
        const std::string question = AnswerBox(IDYES);
        if (connected) *connected = question;
        return total;
    }

    // Places the card order and answers whatever the library says afterwards; the wizard's result.
    int PlaceOrderAnsweringBoxes(std::vector<std::string>& boxes) {
        return Run(0, [&](HWND w) {
            PlaceCardOrder(w);
            boxes = AnswerRemainingBoxes();
        });
    }

    // KDW_RW_ResumeUpload as the customer answers it: connected, no backup now (and sure of
    // that); the text of the box that closes it goes to `closing`. The export's result.
    int ResumeUploadAnsweringBoxes(std::string& closing) {
        std::thread customer([&] {
            AnswerBox(IDYES);  // connected?
            AnswerBox(IDNO);   // back up now?
            AnswerBox(IDNO);   // sure?
            closing = AnswerBox(IDOK);
        });
        const int result = lib.Get(&KDW_RW_ResumeUpload, "KDW_RW_ResumeUpload")();
        customer.join();
        return result;
    }

    // The order is still stored whole, and the next upload sends it.
    void ExpectOrderKept() {
        EXPECT_EQ(lib.Get(&KDW_RW_GetUploadPending, "KDW_RW_GetUploadPending")(), 1);
        const WizardState state = StoredState(product_);
        EXPECT_EQ(state.CompletedUploads, 0u);
        ASSERT_TRUE(state.PendingOrder);
        EXPECT_EQ(state.PendingOrder->Payment.Card, (TCardDetails{"Jane Q. Doe", "4111111111111111", "1230"}));
    }
};

}  // namespace kdw::test
