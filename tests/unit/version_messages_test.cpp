// The version request and reply byte for byte: every field at its offset, full-width round
// trips, and the reply's signature bytes present or absent.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/net_token.h"
#include "protocol/version_messages.h"

namespace kdw {
namespace {

uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
std::string TextAt(const std::vector<uint8_t>& b, size_t at) {
    return std::string(reinterpret_cast<const char*>(&b[at + 1]), b[at]);
}

TEST(VersionRequest, FieldsSitAtTheirOffsets) {
    TVersionRequest r;
    r.NetStamp = {0x11223344, -2};
    r.ProductNumber = 4711;
    r.PublishedVersion = 2.5f;
    r.PublishedRelease = 0xBEEF;
    r.WizardData1.fill(0xA1);
    r.NewVersionsNoted = 3;
    r.WizardData2.fill(0xA2);
    r.CheckCount = 0x01020304;
    r.WizardData3.fill(0xA3);
    const std::vector<uint8_t> b = r.Encode();
    ASSERT_EQ(b.size(), 218u);
    EXPECT_EQ(U32At(b, 0), 0x11223344u);
    EXPECT_EQ(U32At(b, 4), 0xFFFFFFFEu);
    EXPECT_EQ(U32At(b, 8), 4711u);
    EXPECT_EQ(U32At(b, 12), std::bit_cast<uint32_t>(2.5f));
    EXPECT_EQ(b[16], 0xEF);
    EXPECT_EQ(b[17], 0xBE);
    for (size_t i = 18; i < 66; ++i) EXPECT_EQ(b[i], 0xA1) << i;
    EXPECT_EQ(U32At(b, 66), 3u);
    for (size_t i = 70; i < 86; ++i) EXPECT_EQ(b[i], 0xA2) << i;
    EXPECT_EQ(U32At(b, 86), 0x01020304u);
    for (size_t i = 90; i < 154; ++i) EXPECT_EQ(b[i], 0xA3) << i;
    for (size_t i = 154; i < 218; ++i) EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(TVersionRequest::Decode(b), r);
    EXPECT_THROW(TVersionRequest::Decode(std::vector<uint8_t>(217)), ENetTokenError);
}

TEST(VersionReply, FieldsSitAtTheirOffsetsAndFillTheirWidths) {
    TVersionReply r;
    r.NetStamp = {1001, 2002};
    r.UpdateStatus = 2;
    r.DownloadUrl = "user:pw@" + std::string(56, 'u');  // 64 characters
    r.PostDownloadMessage = std::string(255, 'm');
    r.ContactTexts = {std::string(12, 'a'), std::string(24, 'b'), std::string(12, 'c'), std::string(12, 'd'),
                      std::string(24, 'e'), std::string(12, 'f'), std::string(12, 'g'), std::string(64, 'h')};
    std::array<uint8_t, kUpdateSignatureSize> signature;
    for (size_t i = 0; i < signature.size(); ++i) signature[i] = static_cast<uint8_t>(i + 1);
    r.UpdateSignature = signature;
    const std::vector<uint8_t> b = r.Encode();
    ASSERT_EQ(b.size(), 575u);
    EXPECT_EQ(U32At(b, 0), 1001u);
    EXPECT_EQ(U32At(b, 4), 2002u);
    EXPECT_EQ(b[8], 2);
    EXPECT_EQ(TextAt(b, 9), r.DownloadUrl);
    EXPECT_EQ(TextAt(b, 74), r.PostDownloadMessage);
    const size_t contactOffsets[] = {331, 344, 369, 382, 395, 420, 433, 446};
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(TextAt(b, contactOffsets[i]), r.ContactTexts[i]) << i;
    EXPECT_EQ(b[510], 'h');  // the last contact text ends where the signature begins
    for (size_t i = 0; i < 64; ++i) EXPECT_EQ(b[511 + i], i + 1) << i;
    EXPECT_EQ(TVersionReply::Decode(b), r);
}

TEST(VersionReply, ZeroSignatureBytesMeanNoSignature) {
    TVersionReply r;
    r.DownloadUrl = "ftp.example.com/setup.zip";
    const std::vector<uint8_t> b = r.Encode();
    for (size_t i = 511; i < 575; ++i) EXPECT_EQ(b[i], 0) << i;
    const TVersionReply back = TVersionReply::Decode(b);
    EXPECT_FALSE(back.UpdateSignature);
    EXPECT_FALSE(back.NewerVersion());
    EXPECT_EQ(back, r);
    EXPECT_THROW(TVersionReply::Decode(std::vector<uint8_t>(574)), ENetTokenError);
}

// The version a signed update installs follows the fixed reply as its variable part; a reply
// without it keeps the design's 575 bytes, and a reader takes only the six bytes it knows.
TEST(VersionReply, UpdateVersionIsTheVariablePartAfterTheFixedReply) {
    TVersionReply r;
    r.UpdateStatus = 1;
    r.DownloadUrl = "ftp.example.com/setup.exe";
    r.UpdateSignature.emplace().fill(0x5A);
    EXPECT_EQ(r.Encode().size(), 575u);
    r.UpdateVersion = TUpdateVersionPart{2.36f, 7};
    std::vector<uint8_t> b = r.Encode();
    ASSERT_EQ(b.size(), 581u);
    EXPECT_EQ(U32At(b, 575), std::bit_cast<uint32_t>(2.36f));
    EXPECT_EQ(b[579], 7);
    EXPECT_EQ(b[580], 0);
    EXPECT_EQ(TVersionReply::Decode(b), r);
    b.push_back(0xEE);  // a longer part of a later format
    EXPECT_EQ(TVersionReply::Decode(b), r);
    b.resize(580);  // too short to hold the version: none
    EXPECT_FALSE(TVersionReply::Decode(b).UpdateVersion);
}

}  // namespace
}  // namespace kdw
