// Reading and writing the configuration file: typed field access, envelope and variable part.
#include "config/config_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "cipher/kdg_crypto.h"
#include "common/bytes.h"
#include "common/format.h"
#include "common/kdw_error.h"
#include "config/config_messages.h"
#include "kdw_build_settings.h"

namespace kdw {

namespace {

// Turns a configuration between its in-memory form and the enciphered bytes of the file. The typed
// getters and setters look a field up in the table and work straight on the fixed record they
// share. EncodeConfigFile derives the counts and block lengths from the variable part, appends a
// digest and enciphers the whole; DecodeConfigFile undoes this in reverse and cuts the variable
// part up by the stored counts. Both need the same key and the same order of parts, because
// nothing in the file separates one part from the next.
constexpr size_t kSignatureOffset = 0;
constexpr size_t kOptionCountOffset = 1964;
constexpr size_t kModuleCountOffset = 1965;
constexpr size_t kSalesItemCountOffset = 1966;
// One 32-bit length for each text block fills the rest of the fixed record: 1967 + 7 * 4 = 1995,
// which is kFixedRecordSize.
constexpr size_t kBlockLengthsOffset = 1967;
constexpr size_t kModuleNameMax = 32;

// Hands back the table entry if its kind is one the caller can handle, and otherwise fails.
// Without it, Text on a U16 field would take part of the number for a text length.
const FieldInfo& checkedInfo(ConfigField f, std::initializer_list<FieldKind> kinds) {
    const FieldInfo& info = FieldInfoOf(f);
    for (FieldKind k : kinds)
        if (info.kind == k) return info;
    throw EKDWError(std::string(info.name) + " is not a field of this kind");
}

// The digest goes behind its own length byte, as in a text field; 32 digits make the 33 bytes of
// kDigestTextSize that DecodeConfigFile compares.
std::string digestText(const uint8_t* data, size_t count) {
    std::string digest = TKDGCrypto::DigestBuffer(data, count);
    return std::string(1, static_cast<char>(digest.size())) + digest;
}

}  // namespace

ConfigFile::ConfigFile() {
    std::memcpy(record.data() + kSignatureOffset, "KDC", 3);
    SetSingle(ConfigField::FormatVersion, kConfigFormatVersion);
}

std::string ConfigFile::Text(ConfigField f) const {
    const FieldInfo& info = checkedInfo(f, {FieldKind::Text});
    return GetText(record.data(), record.size(), info.offset, info.maxLength);
}

void ConfigFile::SetText(ConfigField f, std::string_view value) {
    const FieldInfo& info = checkedInfo(f, {FieldKind::Text});
    if (value.size() > info.maxLength)
        throw EKDWError(Format("%s is longer than %d characters", {std::string(info.name), (long long)info.maxLength}));
    PutText(record.data(), record.size(), info.offset, info.maxLength, value);
}

int64_t ConfigFile::Number(ConfigField f) const {
    const FieldInfo& info =
        checkedInfo(f, {FieldKind::U8, FieldKind::U16, FieldKind::I16, FieldKind::U32, FieldKind::I32});
    const uint8_t* d = record.data();
    switch (info.kind) {
        case FieldKind::U8: return GetU8(d, record.size(), info.offset);
        case FieldKind::U16: return GetU16(d, record.size(), info.offset);
        // The cast brings the sign back: a stored 0xFFFE becomes -2 here, while a U16 field with
        // the same bits gives 65534.
        case FieldKind::I16: return static_cast<int16_t>(GetU16(d, record.size(), info.offset));
        case FieldKind::U32: return GetU32(d, record.size(), info.offset);
        default: return static_cast<int32_t>(GetU32(d, record.size(), info.offset));
    }
}

void ConfigFile::SetNumber(ConfigField f, int64_t value) {
    const FieldInfo& info =
        checkedInfo(f, {FieldKind::U8, FieldKind::U16, FieldKind::I16, FieldKind::U32, FieldKind::I32});
    int64_t lo = 0, hi = 0;
    switch (info.kind) {
        case FieldKind::U8: hi = 255; break;
        case FieldKind::U16: hi = 65535; break;
        case FieldKind::I16: lo = -32768; hi = 32767; break;
        case FieldKind::U32: hi = std::numeric_limits<uint32_t>::max(); break;
        default: lo = std::numeric_limits<int32_t>::min(); hi = std::numeric_limits<int32_t>::max(); break;
    }
    // Tested on the 64-bit value, before it is narrowed; without this, 300 for a U8 field would be
    // stored as 44.
    if (value < lo || value > hi)
        throw EKDWError(Format("%s must lie in %d..%d", {std::string(info.name), (long long)lo, (long long)hi}));
    uint8_t* d = record.data();
    // Once the range holds, the width alone picks the write: -2 in an I16 field is stored as
    // 0xFFFE, which Number turns back into -2.
    switch (FieldSize(info)) {
        case 1: PutU8(d, record.size(), info.offset, static_cast<uint8_t>(value)); break;
        case 2: PutU16(d, record.size(), info.offset, static_cast<uint16_t>(value)); break;
        default: PutU32(d, record.size(), info.offset, static_cast<uint32_t>(value)); break;
    }
}

float ConfigFile::Single(ConfigField f) const {
    const FieldInfo& info = checkedInfo(f, {FieldKind::Single});
    return GetSingle(record.data(), record.size(), info.offset);
}

void ConfigFile::SetSingle(ConfigField f, float value) {
    const FieldInfo& info = checkedInfo(f, {FieldKind::Single});
    PutSingle(record.data(), record.size(), info.offset, value);
}

// The pairs lie one after the other, low byte before high, so the high byte of the third pair (i =
// 2, j = 1) is at offset + 5.
std::array<std::array<uint8_t, 2>, 4> ConfigFile::Tiers() const {
    const FieldInfo& info = checkedInfo(ConfigField::QuantityTiers, {FieldKind::Tiers});
    std::array<std::array<uint8_t, 2>, 4> tiers{};
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 2; ++j) tiers[i][j] = record[info.offset + 2 * i + j];
    return tiers;
}

void ConfigFile::SetTiers(const std::array<std::array<uint8_t, 2>, 4>& tiers) {
    const FieldInfo& info = checkedInfo(ConfigField::QuantityTiers, {FieldKind::Tiers});
    for (size_t i = 0; i < 4; ++i)
        for (size_t j = 0; j < 2; ++j) record[info.offset + 2 * i + j] = tiers[i][j];
}

std::vector<uint8_t> ConfigFile::Bytes(ConfigField f) const {
    const FieldInfo& info = checkedInfo(f, {FieldKind::Bytes});
    const auto begin = record.begin() + info.offset;
    return std::vector<uint8_t>(begin, begin + static_cast<std::ptrdiff_t>(FieldSize(info)));
}

void ConfigFile::SetBytes(ConfigField f, std::span<const uint8_t> value) {
    const FieldInfo& info = checkedInfo(f, {FieldKind::Bytes});
    if (value.size() != FieldSize(info))
        throw EKDWError(Format("%s takes exactly %d bytes", {std::string(info.name), (long long)FieldSize(info)}));
    std::memcpy(record.data() + info.offset, value.data(), value.size());
}

// Positions in the result need not be slot numbers: pins in slots 0 and 2 give a list of two, and
// passing that list to SetPins moves the second pin to slot 1.
KeyPins ConfigFile::Pins(ConfigField f) const {
    const FieldInfo& info = checkedInfo(f, {FieldKind::Pins});
    KeyPins pins;
    for (size_t slot = 0; slot < info.maxLength; ++slot) {
        KeyPin pin{};
        std::memcpy(pin.data(), record.data() + info.offset + slot * kKeyPinSize, kKeyPinSize);
        if (std::any_of(pin.begin(), pin.end(), [](uint8_t b) { return b != 0; })) pins.push_back(pin);
    }
    return pins;
}

void ConfigFile::SetPins(ConfigField f, std::span<const KeyPin> pins) {
    const FieldInfo& info = checkedInfo(f, {FieldKind::Pins});
    if (pins.size() > info.maxLength)
        throw EKDWError(Format("%s holds at most %d pins", {std::string(info.name), (long long)info.maxLength}));
    uint8_t* field = record.data() + info.offset;
    // Pins takes whatever is not all zero for a pin, so replacing two pins by one would leave the
    // old second one in force without this. An empty span clears the field.
    std::memset(field, 0, FieldSize(info));
    for (size_t slot = 0; slot < pins.size(); ++slot) std::memcpy(field + slot * kKeyPinSize, pins[slot].data(), kKeyPinSize);
}

UpdatePublicKey ConfigFile::UpdateKey() const {
    const FieldInfo& info = checkedInfo(ConfigField::UpdatePublicKey, {FieldKind::Bytes});
    UpdatePublicKey key{};
    std::memcpy(key.data(), record.data() + info.offset, std::min(key.size(), FieldSize(info)));
    return key;
}

std::string ConfigKey(std::string_view hexDigits, int offset) {
    std::string key(hexDigits);
    // The shift works on character codes, not on hexadecimal values: with an offset of 3, '9' (57)
    // becomes '<' (60). The key is as long as the digits given.
    for (char& c : key) c = static_cast<char>(static_cast<unsigned char>(c) + offset);
    return key;
}

std::string BuildConfigKey() { return ConfigKey(KDW_CONFIG_KEY_DIGITS, KDW_CONFIG_KEY_OFFSET); }

std::vector<uint8_t> EncodeConfigFile(const ConfigFile& config, std::string_view key) {
    // Each count is stored in a single byte, so 256 records would be written as 0 and the reader
    // would take their bytes for the next part.
    if (config.optionRecords.size() > 255)
        throw EKDWError(Format("There are %d option records; the file holds at most 255",
                               {(long long)config.optionRecords.size()}));
    if (config.modules.size() > 255)
        throw EKDWError(Format("There are %d modules; the file holds at most 255", {(long long)config.modules.size()}));
    if (config.salesItems.size() > kMaxSalesItems)
        throw EKDWError(Format("There are %d sales items; the file holds at most %d",
                               {(long long)config.salesItems.size(), (long long)kMaxSalesItems}));

    // With empty text blocks, 2 option records, 3 modules and 1 sales item take 1995 + 124 + 144 +
    // 329 + 33 = 2625 bytes.
    size_t size = kFixedRecordSize + config.optionRecords.size() * kOptionRecordSize +
                  config.modules.size() * kModuleRecordSize + config.salesItems.size() * kSalesItemRecordSize +
                  kDigestTextSize;
    for (const std::string& block : config.textBlocks) size += block.size();
    // The limit also keeps every block length below 65536, so the low 16 bits that
    // DecodeConfigFile uses of a length lose nothing.
    if (size > kMaxConfigFileSize)
        throw EKDWError(Format("The configuration file would be %d bytes long; it may be at most %d",
                               {(long long)size, (long long)kMaxConfigFileSize}));

    std::vector<uint8_t> out(config.record.begin(), config.record.end());
    std::memcpy(out.data() + kSignatureOffset, "KDC", 3);
    // The counts and lengths go into the copy and replace what the record held there, so values
    // left from an earlier decode don't matter after records were added or removed.
    PutU8(out.data(), out.size(), kOptionCountOffset, static_cast<uint8_t>(config.optionRecords.size()));
    PutU8(out.data(), out.size(), kModuleCountOffset, static_cast<uint8_t>(config.modules.size()));
    PutU8(out.data(), out.size(), kSalesItemCountOffset, static_cast<uint8_t>(config.salesItems.size()));
    for (size_t i = 0; i < kTextBlockCount; ++i)
        PutU32(out.data(), out.size(), kBlockLengthsOffset + 4 * i, static_cast<uint32_t>(config.textBlocks[i].size()));

    for (const std::string& block : config.textBlocks) out.insert(out.end(), block.begin(), block.end());
    for (const auto& rec : config.optionRecords) out.insert(out.end(), rec.begin(), rec.end());
    // Byte 0 holds the number, 1 to 33 the name with its length byte, 34 and 35 the flags, 36 to
    // 47 the settings. DecodeConfigFile uses the same positions.
    for (const ModuleRecord& m : config.modules) {
        std::array<uint8_t, kModuleRecordSize> rec{};
        rec[0] = m.number;
        if (m.name.size() > kModuleNameMax)
            throw EKDWError(Format("Module name '%s' is longer than %d characters", {m.name, (long long)kModuleNameMax}));
        PutText(rec.data(), rec.size(), 1, kModuleNameMax, m.name);
        PutU16(rec.data(), rec.size(), 34, m.flags);
        std::memcpy(rec.data() + 36, m.settings.data(), m.settings.size());
        out.insert(out.end(), rec.begin(), rec.end());
    }
    for (const TSalesItem& item : config.salesItems) {
        auto rec = EncodeSalesItem(item);
        out.insert(out.end(), rec.begin(), rec.end());
    }
    // Taken once the counts, lengths and records are all in place, and before enciphering, because
    // the reader deciphers first and checks the digest over the plain bytes. The digest itself is
    // enciphered with the rest.
    std::string digest = digestText(out.data(), out.size());
    out.insert(out.end(), digest.begin(), digest.end());
    TKDGCrypto::RC4Buffer(out.data(), out.size(), key);
    return out;
}

EConfigInvalid::EConfigInvalid(std::string reason) : EKDWError(kConfigInvalidMessage), reason_(std::move(reason)) {}

ConfigFile DecodeConfigFile(std::vector<uint8_t> bytes, std::string_view key) {
    // Sizes up to 33 must stop here, or bodySize below would wrap round to a huge number. A file
    // of 34 to 2027 bytes gets past this test and fails at the digest or, if that matches, at the
    // fixed record's length.
    if (bytes.size() <= kDigestTextSize || bytes.size() > kMaxConfigFileSize)
        throw EConfigInvalid(Format("it is %d bytes long; a configuration file has %d to %d bytes (cut short, or "
                                    "not a configuration file?)",
                                    {(long long)bytes.size(), (long long)(kFixedRecordSize + kDigestTextSize),
                                     (long long)kMaxConfigFileSize}));
    // RC4 is its own inverse, so the call that enciphered the file also deciphers it, in place. A
    // wrong key gives garbled bytes, which show up as a digest mismatch.
    TKDGCrypto::RC4Buffer(bytes.data(), bytes.size(), key);

    const size_t bodySize = bytes.size() - kDigestTextSize;
    std::string expected = digestText(bytes.data(), bodySize);
    if (std::memcmp(expected.data(), bytes.data() + bodySize, kDigestTextSize) != 0)
        throw EConfigInvalid(
            "its digest does not match its content: the file was changed or cut after it was built, or it was "
            "built with other configuration key pieces than this build's");
    // Has to come before the signature test and the copy of the record, which read the bytes
    // without a length test of their own.
    if (bodySize < kFixedRecordSize)
        throw EConfigInvalid(Format("its fixed record is %d bytes long where it needs %d",
                                    {(long long)bodySize, (long long)kFixedRecordSize}));
    if (std::memcmp(bytes.data(), "KDC", 3) != 0)
        throw EConfigInvalid("its digest is good but it does not start with the configuration header 'KDC'");

    ConfigFile config;
    std::memcpy(config.record.data(), bytes.data(), kFixedRecordSize);

    const float version = config.Single(ConfigField::FormatVersion);
    // An exact comparison works because the constructor stores this same single-precision
    // constant. The test waits until the record is loaded, since the message takes the vendor's
    // contact data from it, but runs before the variable part is read by a layout that another
    // version may not share.
    if (version != kConfigFormatVersion)
        throw EKDWError(Format(kConfigVersionTemplate,
                               {static_cast<double>(kConfigFormatVersion), static_cast<double>(version),
                                config.Text(ConfigField::VendorName), config.Text(ConfigField::VendorPhone),
                                config.Text(ConfigField::VendorFax), config.Text(ConfigField::VendorEMail)}));

    const char* part = "";
    try {
        // The reader stops short of the digest, so a count that is too large runs into the end
        // instead of taking digest bytes for records.
        ByteReader in(bytes.data() + kFixedRecordSize, bodySize - kFixedRecordSize);
        const uint8_t* rec = config.record.data();
        part = "text blocks";
        for (size_t i = 0; i < kTextBlockCount; ++i) {
            // Lengths are stored in 32 bits; only the low 16 bits count.
            size_t length = GetU32(rec, kFixedRecordSize, kBlockLengthsOffset + 4 * i) & 0xFFFFu;
            config.textBlocks[i] = in.TakeString(length);
        }
        part = "option records";
        const size_t options = rec[kOptionCountOffset];
        for (size_t i = 0; i < options; ++i) {
            std::array<uint8_t, kOptionRecordSize> r{};
            std::memcpy(r.data(), in.Take(kOptionRecordSize), kOptionRecordSize);
            config.optionRecords.push_back(r);
        }
        part = "modules";
        const size_t modules = rec[kModuleCountOffset];
        for (size_t i = 0; i < modules; ++i) {
            const uint8_t* r = in.Take(kModuleRecordSize);
            ModuleRecord m;
            m.number = r[0];
            m.name = GetText(r, kModuleRecordSize, 1, kModuleNameMax);
            m.flags = GetU16(r, kModuleRecordSize, 34);
            std::memcpy(m.settings.data(), r + 36, m.settings.size());
            config.modules.push_back(std::move(m));
        }
        part = "sales items";
        const size_t items = rec[kSalesItemCountOffset];
        for (size_t i = 0; i < items; ++i) {
            // Taken before the limit is tested, so a file that counts 20 items must hold all 20
            // records even though 16 are kept.
            const uint8_t* r = in.Take(kSalesItemRecordSize);
            if (config.salesItems.size() < kMaxSalesItems) config.salesItems.push_back(DecodeSalesItem(r));
        }
    } catch (const EShortRecord&) {
        // The counts promise more than the file holds: treat it like any other damage.
        throw EConfigInvalid(std::string("its ") + part +
                             " run past the end of the file: the fixed record promises more than the file holds");
    }
    return config;
}

}  // namespace kdw
