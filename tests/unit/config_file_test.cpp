// The configuration file: envelope, fixed record, variable part and the reader's messages.
#include <gtest/gtest.h>

#include "cipher/kdg_crypto.h"
#include "common/bytes.h"
#include "config/config_file.h"
#include "core/library_version.h"
#include "sample_config.h"

namespace kdw {
namespace {

const std::string kKey = BuildConfigKey();

std::string MessageOf(std::vector<uint8_t> bytes) {
    try {
        DecodeConfigFile(std::move(bytes), kKey);
    } catch (const EKDWError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ConfigFile, RoundTripKeepsEveryPart) {
    ConfigFile original = test::SampleConfig();
    original.Block(TextBlock::Reserved4) = "kept";
    original.optionRecords.push_back({});
    original.optionRecords.back()[5] = 0xAB;
    original.modules[0].settings[11] = 0x5A;
    ConfigFile read = DecodeConfigFile(EncodeConfigFile(original, kKey), kKey);

    EXPECT_EQ(read.Text(ConfigField::ProductName), "Quillex Ledger");
    EXPECT_EQ(read.Number(ConfigField::OrderServerPort), 7001);
    EXPECT_FLOAT_EQ(read.Single(ConfigField::PublishedVersion), 3.5f);
    EXPECT_EQ(read.Tiers()[2], (std::array<uint8_t, 2>{10, 49}));
    EXPECT_EQ(read.textBlocks, original.textBlocks);
    ASSERT_EQ(read.optionRecords.size(), 1u);
    EXPECT_EQ(read.optionRecords[0][5], 0xAB);
    ASSERT_EQ(read.modules.size(), 2u);
    EXPECT_EQ(read.modules[0].name, "Reports");
    EXPECT_EQ(read.modules[0].settings[11], 0x5A);
    ASSERT_EQ(read.salesItems.size(), 1u);
    EXPECT_EQ(EncodeSalesItem(read.salesItems[0]), EncodeSalesItem(original.salesItems[0]));
    // Writing what was read gives the same bytes.
    EXPECT_EQ(EncodeConfigFile(read, kKey), EncodeConfigFile(original, kKey));
}

// The record is what the vendor's tool writes: the fields sit at their fixed places, and reading
// keeps the stored PriceClass (the tool writes it back) while the stored prices become defaults.
TEST(ConfigFile, SalesItemRecordFieldsAndDefaults) {
    TSalesItem item;
    item.ItemId = -2;
    item.ItemName = "Atlas";
    item.ItemDescription = "Maps";
    item.PriceClass = 7;
    item.DiscountPrice = 1.5f;
    item.ReBuyPrice = 2.5f;
    item.Price1 = 10.0f;
    item.Price2 = 9.0f;
    item.Price3 = 8.0f;
    item.Price4 = 7.0f;
    item.ItemFlags = 0x89;
    item.UpgradeRule = 2;
    item.ModuleSet = 0x8000000000000001ull;
    item.ExcludedItems = 0x8002;
    const auto r = EncodeSalesItem(item);
    const uint8_t* d = r.data();
    const size_t n = r.size();
    EXPECT_EQ(GetU32(d, n, 0), 0xFFFFFFFEu);
    EXPECT_EQ(GetText(d, n, 4, 32), "Atlas");
    EXPECT_EQ(GetText(d, n, 37, 253), "Maps");
    EXPECT_EQ(GetU16(d, n, 291), 7);
    EXPECT_EQ((std::array<float, 6>{GetSingle(d, n, 293), GetSingle(d, n, 297), GetSingle(d, n, 301),
                                    GetSingle(d, n, 305), GetSingle(d, n, 309), GetSingle(d, n, 313)}),
              (std::array<float, 6>{1.5f, 2.5f, 10.0f, 9.0f, 8.0f, 7.0f}));
    EXPECT_EQ(GetU8(d, n, 317), 0x89);
    EXPECT_EQ(GetU8(d, n, 318), 2);
    EXPECT_EQ(GetU64(d, n, 319), 0x8000000000000001ull);
    EXPECT_EQ(GetU16(d, n, 327), 0x8002);

    TSalesItem expected = item;
    expected.DefaultPrices = {1.5f, 2.5f, 10.0f, 9.0f, 8.0f, 7.0f};
    EXPECT_EQ(DecodeSalesItem(d), expected);
}

TEST(ConfigFile, EnvelopeIsEncipheredAndSized) {
    ConfigFile c = test::SampleConfig();
    std::vector<uint8_t> bytes = EncodeConfigFile(c, kKey);
    size_t expected = kFixedRecordSize + kModuleRecordSize * 2 + kSalesItemRecordSize + kDigestTextSize;
    for (const auto& b : c.textBlocks) expected += b.size();
    EXPECT_EQ(bytes.size(), expected);
    EXPECT_NE(std::string(bytes.begin(), bytes.begin() + 3), "KDC");  // not readable without the key
}

TEST(ConfigFile, DamageIsReportedAsInvalid) {
    const std::string invalid = std::string("The ") + kWizardDisplayName + " configuration file is invalid!";
    std::vector<uint8_t> good = EncodeConfigFile(test::SampleConfig(), kKey);
    ASSERT_EQ(MessageOf(good), "(no error)");

    // Every single changed byte is caught by the digest, wherever it is.
    for (size_t pos : {size_t{0}, size_t{3}, size_t{500}, size_t{1994}, size_t{2100}, good.size() - 1}) {
        std::vector<uint8_t> bad = good;
        bad[pos] ^= 0x01;
        EXPECT_EQ(MessageOf(bad), invalid) << "byte " << pos;
    }
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    EXPECT_EQ(MessageOf(shorter), invalid);
    EXPECT_EQ(MessageOf({}), invalid);
    EXPECT_EQ(MessageOf(std::vector<uint8_t>(10, 0)), invalid);
    EXPECT_EQ(MessageOf(std::vector<uint8_t>(70000, 0)), invalid);
    EXPECT_EQ(MessageOf(good), "(no error)");
    // The right file under another key.
    EXPECT_THROW(DecodeConfigFile(good, ConfigKey("00000000000000000000000000000000", 17)), EKDWError);
}

// Enciphers a plain body with a correct digest, as a tamperer with the key would.
std::vector<uint8_t> Envelope(std::vector<uint8_t> body) {
    std::string digest = TKDGCrypto::DigestBuffer(body.data(), body.size());
    body.push_back(32);
    body.insert(body.end(), digest.begin(), digest.end());
    TKDGCrypto::RC4Buffer(body.data(), body.size(), kKey);
    return body;
}

TEST(ConfigFile, WellSignedButInconsistentContentIsInvalid) {
    const std::string invalid = std::string("The ") + kWizardDisplayName + " configuration file is invalid!";
    std::vector<uint8_t> plain = EncodeConfigFile(test::SampleConfig(), kKey);
    TKDGCrypto::RC4Buffer(plain.data(), plain.size(), kKey);
    plain.resize(plain.size() - kDigestTextSize);

    std::vector<uint8_t> badSignature = plain;
    badSignature[0] = 'X';
    EXPECT_EQ(MessageOf(Envelope(badSignature)), invalid);

    std::vector<uint8_t> tooManyItems = plain;
    tooManyItems[1966] = 200;  // sales-item count far beyond the file
    EXPECT_EQ(MessageOf(Envelope(tooManyItems)), invalid);

    std::vector<uint8_t> longBlock = plain;
    PutU32(longBlock.data(), longBlock.size(), 1967, 0x0001FFFF);  // only the low 16 bits count
    EXPECT_EQ(MessageOf(Envelope(longBlock)), invalid);

    std::vector<uint8_t> onlyRecord(plain.begin(), plain.begin() + 1000);
    EXPECT_EQ(MessageOf(Envelope(onlyRecord)), invalid);
}

TEST(ConfigFile, WrongVersionNamesBothVersionsAndTheVendor) {
    ConfigFile c = test::SampleConfig();
    c.SetSingle(ConfigField::FormatVersion, 1.07f);
    EXPECT_EQ(MessageOf(EncodeConfigFile(c, kKey)),
              std::string(kWizardDisplayName) +
                  " configuration file version 1.08 was expected but version 1.07 was found!  "
              "Please call Harrow Lane Software technical support at 555-0100, fax 555-0101 or send e-mail to "
              "help@harrow.example.");
}

TEST(ConfigFile, SixteenSalesItemsAtMostAreUsed) {
    ConfigFile c = test::SampleConfig();
    c.salesItems.assign(16, c.salesItems[0]);
    EXPECT_EQ(DecodeConfigFile(EncodeConfigFile(c, kKey), kKey).salesItems.size(), 16u);
    c.salesItems.push_back(c.salesItems[0]);
    EXPECT_THROW(EncodeConfigFile(c, kKey), EKDWError);

    // A file written by another tool with 17 items: the seventeenth is read past and dropped.
    std::vector<uint8_t> plain = EncodeConfigFile(test::SampleConfig(), kKey);
    TKDGCrypto::RC4Buffer(plain.data(), plain.size(), kKey);
    plain.resize(plain.size() - kDigestTextSize);
    auto record = EncodeSalesItem(c.salesItems[0]);
    for (int i = 0; i < 16; ++i) plain.insert(plain.end(), record.begin(), record.end());
    plain[1966] = 17;
    ConfigFile read = DecodeConfigFile(Envelope(plain), kKey);
    EXPECT_EQ(read.salesItems.size(), 16u);
}

TEST(ConfigFile, WriterRefusesWhatDoesNotFit) {
    ConfigFile c;
    EXPECT_THROW(c.SetText(ConfigField::TaxProvince, "NYC"), EKDWError);
    EXPECT_NO_THROW(c.SetText(ConfigField::TaxProvince, "NY"));
    EXPECT_THROW(c.SetNumber(ConfigField::TaxMode, 256), EKDWError);
    EXPECT_THROW(c.SetNumber(ConfigField::HomeCountryId, -32769), EKDWError);
    EXPECT_NO_THROW(c.SetNumber(ConfigField::HomeCountryId, -32768));
    EXPECT_EQ(c.Number(ConfigField::HomeCountryId), -32768);

    c.Block(TextBlock::LicenseText) = std::string(64000, 'x');
    try {
        EncodeConfigFile(c, kKey);
        FAIL() << "an oversized file was written";
    } catch (const EKDWError& e) {
        EXPECT_NE(std::string(e.what()).find("65535"), std::string::npos) << e.what();
    }
}

// The update key sits in record space the wizard leaves unused: a configuration without one reads
// as no key, and a key survives the file whole.
TEST(ConfigFile, UpdateKeyRoundTripsAndIsAbsentByDefault) {
    const ConfigFile withoutKey = DecodeConfigFile(EncodeConfigFile(test::SampleConfig(), kKey), kKey);
    EXPECT_FALSE(IsUpdateKeySet(withoutKey.UpdateKey()));

    ConfigFile original = test::SampleConfig();
    UpdatePublicKey key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(0xA0 + i);
    original.SetBytes(ConfigField::UpdatePublicKey, key);
    const ConfigFile read = DecodeConfigFile(EncodeConfigFile(original, kKey), kKey);
    EXPECT_EQ(read.UpdateKey(), key);
    // Neighbouring fields are untouched.
    EXPECT_EQ(read.Number(ConfigField::CheckInterval), original.Number(ConfigField::CheckInterval));
    EXPECT_EQ(read.Text(ConfigField::FallbackServer), original.Text(ConfigField::FallbackServer));

    try {
        original.SetBytes(ConfigField::UpdatePublicKey, std::vector<uint8_t>(63));
        FAIL() << "a short key was taken";
    } catch (const EKDWError& e) {
        EXPECT_STREQ(e.what(), "UpdatePublicKey takes exactly 64 bytes");
    }
    EXPECT_EQ(original.UpdateKey(), key);
}

// The window title sits in product-block bytes nothing else uses: unset, they stay zero, so a
// file without a title has the bytes it always had; set, it survives the file.
TEST(ConfigFile, WindowTitleRoundTripsAndLeavesItsBytesZeroWhenUnset) {
    const ConfigFile plain = test::SampleConfig();
    const FieldInfo& info = FieldInfoOf(ConfigField::WindowTitle);
    for (size_t i = info.offset; i < info.offset + FieldSize(info); ++i) EXPECT_EQ(plain.record[i], 0) << i;
    EXPECT_EQ(DecodeConfigFile(EncodeConfigFile(plain, kKey), kKey).Text(ConfigField::WindowTitle), "");

    ConfigFile titled = test::SampleConfig();
    const std::string title(64, 'T');
    titled.SetText(ConfigField::WindowTitle, title);
    const ConfigFile read = DecodeConfigFile(EncodeConfigFile(titled, kKey), kKey);
    EXPECT_EQ(read.Text(ConfigField::WindowTitle), title);
    EXPECT_EQ(read.Text(ConfigField::VendorName), plain.Text(ConfigField::VendorName));
    EXPECT_THROW(titled.SetText(ConfigField::WindowTitle, title + "T"), EKDWError);
}

// The download's TLS switch and pins sit in bytes older files leave zero (plain, no pins); set,
// they land in exactly those bytes and survive the file.
TEST(ConfigFile, FtpTlsFieldsUseBytesOlderFilesLeaveZero) {
    const ConfigFile plain = test::SampleConfig();
    EXPECT_EQ(plain.record[1243], 0);
    for (size_t i = 1438; i < 1502; ++i) EXPECT_EQ(plain.record[i], 0) << i;
    EXPECT_TRUE(plain.Pins(ConfigField::FtpKeyPins).empty());

    ConfigFile secured = test::SampleConfig();
    secured.SetNumber(ConfigField::FtpTls, 1);
    KeyPin pins[2];
    for (size_t i = 0; i < 32; ++i) pins[0][i] = static_cast<uint8_t>(i + 1), pins[1][i] = static_cast<uint8_t>(0xF0 - i);
    secured.SetPins(ConfigField::FtpKeyPins, pins);
    EXPECT_EQ(secured.record[1243], 1);
    EXPECT_EQ(secured.record[1438], 1);
    EXPECT_EQ(secured.record[1501], 0xF0 - 31);
    const ConfigFile read = DecodeConfigFile(EncodeConfigFile(secured, kKey), kKey);
    EXPECT_EQ(read.Number(ConfigField::FtpTls), 1);
    EXPECT_EQ(read.Pins(ConfigField::FtpKeyPins), (KeyPins{pins[0], pins[1]}));
    EXPECT_EQ(read.Pins(ConfigField::MailKeyPins), plain.Pins(ConfigField::MailKeyPins));
    EXPECT_EQ(read.Text(ConfigField::MailUser), plain.Text(ConfigField::MailUser));
}

TEST(ConfigFields, TableIsConsistent) {
    // Fields never overlap each other, the signature or the counts at the end of the record.
    size_t end = 3;
    for (const FieldInfo& info : ConfigFields()) {
        EXPECT_GE(info.offset, end) << info.name;
        end = info.offset + FieldSize(info);
        EXPECT_LE(end, 1964u) << info.name;
        EXPECT_EQ(&FieldInfoOf(info.field), &info);
        EXPECT_EQ(FindConfigField(info.name), info.field);
    }
    EXPECT_FALSE(FindConfigField("NoSuchField"));
}

}  // namespace
}  // namespace kdw
