// The example agreement printed through the real Windows printing path and captured as the
// printer driver's PostScript: artifacts/agreement.ps, which render_pages.sh turns into PNG
// pages and checks for the text.
#include <gtest/gtest.h>

#include "win/print/print_agreement.h"
#include "print_test_support.h"
#include "report/print_abort.h"

namespace kdw {
namespace {

TEST(PrintCapture, ExampleAgreement) {
    const std::vector<std::string> lines = test::ExampleAgreementLines();
    ASSERT_GT(lines.size(), 40u) << "the example agreement: the multi-line LicenseText of examples/vendor.toml";
    const std::string output = test::ArtifactPath("agreement.ps");
    DeleteFileA(output.c_str());

    ASSERT_TRUE(PrintAgreement(nullptr, lines, PrintTarget{"", output}));
    EXPECT_FALSE(Aborted());

    ASSERT_TRUE(test::FileExists(output)) << output;
    const std::string job = test::ReadFile(output);
    EXPECT_EQ(job.rfind("%!PS-Adobe", 0), 0u) << "a PostScript job";
    EXPECT_NE(job.find("Software License Agreement"), std::string::npos) << "the job's title";
    EXPECT_NE(job.find("%%EOF"), std::string::npos) << "the job is complete";
}

}  // namespace
}  // namespace kdw
