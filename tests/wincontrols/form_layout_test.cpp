// The error report, the printer's abort dialog and the progress windows at the display scale of
// the Wine prefix the test runs in: every control inside its window, none overlapping, every
// text fitting.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "core/kdw_wizard.h"
#include "exchange/order_exchange.h"
#include "exchange/version_exchange.h"
#include "layout_check.h"
#include "sample_config.h"
#include "state/state_store.h"
#include "ftp/ftp_url.h"
#include "win/forms/error_form.h"
#include "win/forms/ftp_form.h"
#include "win/forms/order_transaction_form.h"
#include "win/forms/smtp_client.h"
#include "win/forms/smtp_form.h"
#include "win/forms/version_check_form.h"
#include "win/print/abort_form.h"
#include "window_picture.h"

namespace kdw {
namespace {

// Shows the window without taking the focus, lets it paint, checks it and pictures it.
std::string Checked(HWND window, const std::string& name) {
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    test::SaveWindowPicture(window, test::ArtifactFolder() + "\\layout-" + std::to_string(test::ScreenDpi()) + "-" + name +
                                        ".png");
    return test::JoinedProblems(test::LayoutProblems(window));
}

TEST(FormLayout, ErrorReportAndAbortDialogFitAtThisDisplayScale) {
    ErrorReportFields fields;
    fields.Error = "The card was declined by the bank that issued it. Please use another card or pay by check.";
    fields.Vendor = "Harrow Lane Software (4711)";
    fields.Product = "Quillex Ledger (QXL)";
    fields.Handler = "card-authorisation";
    fields.Server = "orders1.example";
    fields.TechSupport = "Technical support: telephone 555-0100, e-mail help@harrow.example, fax 555-0101.";
    TErrorForm report(fields, "Quillex Ledger");
    ASSERT_TRUE(report.CreateModeless(nullptr));
    EXPECT_EQ(Checked(report.Handle(), "error-report"), "");

    TAbortForm abort(nullptr, [] {});
    ASSERT_TRUE(abort.Open());
    abort.Show("Printing", "Quillex Ledger order form", "Office printer on PDF:");
    EXPECT_EQ(Checked(abort.Handle(), "abort"), "");
}

// The progress windows are made and measured without being shown: shown, they would start
// their exchange.
TEST(FormLayout, ProgressWindowsFitAtThisDisplayScale) {
    test::MemoryHost host;
    host.files[host.directory + "KDWIZARD.CFG"] = EncodeConfigFile(test::SampleConfig(), BuildConfigKey());
    MemoryStateStore store;
    TKDWizard wizard(nullptr, host, store);
    wizard.LoadConfig();
    const auto check = [](TCodeBuiltDialog& form, const char* name) {
        ASSERT_TRUE(form.CreateModeless(nullptr)) << name;
        EXPECT_EQ(test::JoinedProblems(test::LayoutProblems(form.Handle())), "") << name;
    };
    OrderExchange order(wizard);
    TOrderTransactionForm transaction(order);
    check(transaction, "online order");
    VersionExchange version(wizard);
    TVersionCheckForm versionCheck(version);
    check(versionCheck, "version check");
    TKDGSMTPClient mail(nullptr);
    mail.SetCaption("SENDING ORDER CONFIRMATION");
    TSMTPForm mailForm(mail, 25);
    check(mailForm, "mail");
    FtpDownloadArgs args;
    args.Url = "ftp.vendor.example/pub/setup.zip";
    TFTPForm download(args, *SplitFtpUrl(args.Url), "C:\\setup.zip");
    check(download, "download");
}

}  // namespace
}  // namespace kdw
