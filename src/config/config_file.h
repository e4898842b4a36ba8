// The configuration file "KDWIZARD.CFG": its decoded content (fixed record, seven text blocks,
// option, module and sales-item records) and the enciphered, digest-checked envelope.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/kdw_error.h"
#include "config/config_fields.h"
#include "config/key_pins.h"
#include "config/sales_item_codec.h"
#include "config/update_public_key.h"

namespace kdw {

constexpr size_t kFixedRecordSize = 1995;
constexpr size_t kDigestTextSize = 33;  // length byte + 32 hexadecimal digits
constexpr size_t kMaxConfigFileSize = 65535;
constexpr size_t kOptionRecordSize = 62;
constexpr size_t kModuleRecordSize = 48;
constexpr size_t kMaxSalesItems = 16;
constexpr float kConfigFormatVersion = 1.08f;

// The seven text blocks, in file order.
enum class TextBlock { ServerList, MailHosts, LicenseText, Reserved4, Reserved5, CountryList, SurveyText };
constexpr size_t kTextBlockCount = 7;

struct ModuleRecord {
    uint8_t number = 0;       // 0..63
    std::string name;         // max 32
    uint16_t flags = 0;       // option flags; bit 0x10 is the one the wizard keeps
    std::array<uint8_t, 12> settings{};  // further module settings, carried unread
};

struct ConfigFile {
    // The fixed record. Bytes 1964-1994 (record counts and text-block lengths) are derived
    // from the variable part when the file is written and ignored here otherwise.
    std::array<uint8_t, kFixedRecordSize> record{};
    std::array<std::string, kTextBlockCount> textBlocks;  // raw 8-bit text, lines split by CR LF
    std::vector<std::array<uint8_t, kOptionRecordSize>> optionRecords;  // carried unread
    std::vector<ModuleRecord> modules;
    std::vector<TSalesItem> salesItems;

    // A fresh record: signature "KDC", format version 1.08, everything else zero or empty.
    ConfigFile();

    std::string Text(ConfigField f) const;
    // Fails with EKDWError "<Name> is longer than N characters" when the text does not fit.
    void SetText(ConfigField f, std::string_view value);
    // Integer kinds (U8, U16, I16, U32, I32), sign-extended where the kind is signed.
    int64_t Number(ConfigField f) const;
    // Fails with EKDWError "<Name> must lie in A..B" when the value does not fit the kind.
    void SetNumber(ConfigField f, int64_t value);
    float Single(ConfigField f) const;
    void SetSingle(ConfigField f, float value);
    // QuantityTiers: four (low, high) pairs.
    std::array<std::array<uint8_t, 2>, 4> Tiers() const;
    void SetTiers(const std::array<std::array<uint8_t, 2>, 4>& tiers);

    // Raw byte fields: exactly FieldSize bytes. SetBytes fails with EKDWError "<Name> takes
    // exactly N bytes" for any other count.
    std::vector<uint8_t> Bytes(ConfigField f) const;
    void SetBytes(ConfigField f, std::span<const uint8_t> value);
    // A pin field's pins in slot order, empty slots left out. SetPins fills the first slots
    // and zeroes the rest; it fails with EKDWError "<Name> holds at most N pins" for more.
    KeyPins Pins(ConfigField f) const;
    void SetPins(ConfigField f, std::span<const KeyPin> pins);
    // The vendor's key for signed updates; all zero when the configuration has none.
    UpdatePublicKey UpdateKey() const;

    const std::string& Block(TextBlock b) const { return textBlocks[static_cast<size_t>(b)]; }
    std::string& Block(TextBlock b) { return textBlocks[static_cast<size_t>(b)]; }
};

// The key of the configuration cipher: 32 characters, each a digit of the stored hexadecimal
// constant plus a fixed offset (both are build settings).
std::string ConfigKey(std::string_view hexDigits, int offset);
// The key of this build (KDW_CONFIG_KEY_DIGITS, KDW_CONFIG_KEY_OFFSET).
std::string BuildConfigKey();

// Serialises, appends the digest and enciphers. Fails with EKDWError when the content breaks
// the format: more than 255 option or module records, more than 16 sales items, or a file of
// more than 65535 bytes (the message names the limit and the size).
std::vector<uint8_t> EncodeConfigFile(const ConfigFile& config, std::string_view key);

// A file that is no good configuration file: what() is the message the wizard shows
// (kConfigInvalidMessage), Reason() what the check found, for the vendor's tools.
class EConfigInvalid : public EKDWError {
public:
    explicit EConfigInvalid(std::string reason);
    const std::string& Reason() const { return reason_; }

private:
    std::string reason_;
};

// Deciphers and checks the envelope, then reads the content. Fails with EConfigInvalid for a
// size out of range, a digest mismatch, a wrong signature or a variable part that does not
// fit the file; with EKDWError holding the version message (naming both versions and the vendor's contact data)
// for a format version other than 1.08.
// Sales items beyond the sixteenth are read past and dropped.
ConfigFile DecodeConfigFile(std::vector<uint8_t> bytes, std::string_view key);

}  // namespace kdw
