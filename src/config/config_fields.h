// The named fields of the configuration file's fixed record: offset, kind and width of each,
// in one table shared by the reader, the writer and the vendor set-up tool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace kdw {

enum class ConfigField {
    FormatVersion, ProductName, VendorEMail, VendorFax, VendorPhone, VendorNumber, VendorName,
    AcceptedCards, InitPassword, OrderEMailAddress, HandlingBase, HandlingPerUnit,
    HandlingSplitPerUnit, CheckInterval, FallbackServer, MaxTotalDue, ConfirmRetryLimit,
    PrintFormAfterRetries, UploadRetryLimit, DemoUrl, PayOptions, OrderServerPort, ProductCode,
    TransactionPassword, QuantityTiers, RefundPage, ServiceUSPhone, ServiceEMail, ServiceFax,
    ServicePhone, MailPort, MailTimeOut, SurveyNumber, TaxCountryId, TaxRate, TaxProvince, TaxMode,
    ServerTimeOut, HomeCountryId, VendorCountryId, VendorAddress1, VendorAddress2, VendorAddress3,
    VendorCity, VendorProvince, VendorPostalCode, VendorEMailAddress, VendorPhoneNumber,
    VendorExtension, VendorFaxNumber, VendorWebSite, ProductNumber, PublishedVersion,
    PublishedRelease, UpdatePublicKey, WindowTitle, ServerKeyPins, OrderTls, MailSecurity, MailUser,
    MailPassword, MailKeyPins, FtpPassive, FtpTls, FtpKeyPins,
};

enum class FieldKind {
    Text,    // length-prefixed text of at most maxLength characters (maxLength + 1 bytes)
    U8,      // unsigned byte
    U16,     // 16-bit unsigned
    I16,     // 16-bit signed
    U32,     // 32-bit unsigned (flag words)
    I32,     // 32-bit signed
    Single,  // IEEE 754 32-bit float
    Tiers,   // four (low, high) pairs of unsigned bytes
    Bytes,   // raw bytes, exactly maxLength of them
    Pins,    // maxLength slots of 32 bytes, each a key pin or all zero (key_pins.h)
};

struct FieldInfo {
    ConfigField field;
    std::string_view name;  // the name used in set-up sources and messages
    uint16_t offset;        // from the start of the deciphered file
    FieldKind kind;
    uint8_t maxLength;      // Text: most characters; Bytes: the byte count; Pins: the slots
    std::string_view help;  // one line for the set-up tool's output
};

// Every named field, in offset order.
std::span<const FieldInfo> ConfigFields();
const FieldInfo& FieldInfoOf(ConfigField field);
std::optional<ConfigField> FindConfigField(std::string_view name);
// Bytes a field occupies in the record.
size_t FieldSize(const FieldInfo& info);

}  // namespace kdw
