// The table of named fixed-record fields of the configuration file.
#include "config/config_fields.h"

#include <array>

#include "config/key_pins.h"

namespace kdw {

namespace {

using K = FieldKind;
using F = ConfigField;

// Describes the configuration's fixed record as a table, one row per field with its enumerator,
// name, byte offset, kind, length and description, and answers questions from it. Callers can walk
// the rows, look one up by enumerator or by name, and ask how many bytes a row takes. Rows stand
// in rising offset order and do not overlap, with gaps between some of them. The length column
// counts characters for Text, bytes for Bytes and pins for Pins, and is 0 for the other kinds. The
// table is a compile-time constant, so the lookups share no changing state.
constexpr std::array kFields{
    FieldInfo{F::FormatVersion, "FormatVersion", 3, K::Single, 0, "format version of the file (1.08)"},
    FieldInfo{F::ProductName, "ProductName", 7, K::Text, 32, "product name on receipts and forms"},
    FieldInfo{F::VendorEMail, "VendorEMail", 40, K::Text, 24, "technical support e-mail"},
    FieldInfo{F::VendorFax, "VendorFax", 89, K::Text, 12, "technical support fax"},
    FieldInfo{F::VendorPhone, "VendorPhone", 106, K::Text, 12, "technical support telephone"},
    FieldInfo{F::VendorNumber, "VendorNumber", 123, K::I32, 0, "vendor's number"},
    FieldInfo{F::VendorName, "VendorName", 127, K::Text, 64, "vendor (company) name"},
    // Kept in bytes of the product block that nothing else uses: all zero (empty) when unset.
    FieldInfo{F::WindowTitle, "WindowTitle", 192, K::Text, 64,
              "title of every window and message box (empty: the wizard's own name and version)"},
    FieldInfo{F::AcceptedCards, "AcceptedCards", 416, K::U8, 0,
              "cards accepted: 0x01 Amex, 0x02 Discover, 0x04 MasterCard, 0x08 Visa"},
    FieldInfo{F::InitPassword, "InitPassword", 418, K::Text, 32, "password the host passes to KDW_APP_Initialize"},
    FieldInfo{F::OrderEMailAddress, "OrderEMailAddress", 451, K::Text, 48, "recipient of order confirmation mail"},
    FieldInfo{F::HandlingBase, "HandlingBase", 500, K::Single, 0, "handling for the first unit (US$)"},
    FieldInfo{F::HandlingPerUnit, "HandlingPerUnit", 504, K::Single, 0, "handling for each further unit (US$)"},
    FieldInfo{F::HandlingSplitPerUnit, "HandlingSplitPerUnit", 508, K::Single, 0,
              "part of HandlingPerUnit recorded separately (US$)"},
    FieldInfo{F::CheckInterval, "CheckInterval", 512, K::U8, 0, "days between automatic version checks"},
    FieldInfo{F::UpdatePublicKey, "UpdatePublicKey", 520, K::Bytes, 64,
              "public key that signs updates: P-256 X then Y (all zero: updates are not checked)"},
    FieldInfo{F::ServerKeyPins, "ServerKeyPins", 584, K::Pins, 5,
              "SHA-256 of the order servers' public keys (kdwcfg pin CERT.pem); two during a key change"},
    FieldInfo{F::FallbackServer, "FallbackServer", 769, K::Text, 64, "server used instead of ServerList"},
    FieldInfo{F::MaxTotalDue, "MaxTotalDue", 867, K::Single, 0, "largest total of one order (US$)"},
    FieldInfo{F::ConfirmRetryLimit, "ConfirmRetryLimit", 871, K::U16, 0, "confirmation mail retries"},
    FieldInfo{F::PrintFormAfterRetries, "PrintFormAfterRetries", 873, K::U16, 0,
              "upload retries after which a printed order form is offered"},
    FieldInfo{F::UploadRetryLimit, "UploadRetryLimit", 883, K::U16, 0, "order upload retries"},
    FieldInfo{F::DemoUrl, "DemoUrl", 885, K::Text, 64, "FTP address of the product's demo"},
    FieldInfo{F::PayOptions, "PayOptions", 950, K::U32, 0, "payment, survey and wizard option bits"},
    FieldInfo{F::OrderServerPort, "OrderServerPort", 954, K::U16, 0, "TCP port of the order and version servers"},
    FieldInfo{F::ProductCode, "ProductCode", 956, K::I32, 0, "product code carried in every network message"},
    FieldInfo{F::TransactionPassword, "TransactionPassword", 960, K::Text, 32, "key of the network message cipher"},
    FieldInfo{F::QuantityTiers, "QuantityTiers", 993, K::Tiers, 0, "four rising (low, high) quantity ranges; [0, 0] unused"},
    FieldInfo{F::RefundPage, "RefundPage", 1001, K::Text, 64, "payment service's refund page"},
    FieldInfo{F::ServiceUSPhone, "ServiceUSPhone", 1144, K::Text, 12, "payment service telephone (USA only)"},
    FieldInfo{F::ServiceEMail, "ServiceEMail", 1161, K::Text, 24, "payment service e-mail"},
    FieldInfo{F::ServiceFax, "ServiceFax", 1210, K::Text, 12, "payment service fax"},
    FieldInfo{F::ServicePhone, "ServicePhone", 1227, K::Text, 12, "payment service telephone"},
    FieldInfo{F::OrderTls, "OrderTls", 1240, K::U8, 0,
              "0 plain, 1 orders and version checks over TLS 1.2 or later, checked against ServerKeyPins"},
    // Secured channels and passive downloads, kept in bytes of the ordering block that nothing
    // else uses: zero (plain and active, as always) when unset.
    FieldInfo{F::MailSecurity, "MailSecurity", 1241, K::U8, 0,
              "0 plain mail as before; 1 STARTTLS and log-on with MailUser and MailPassword, never in the clear"},
    FieldInfo{F::FtpPassive, "FtpPassive", 1242, K::U8, 0,
              "FTP data connection: 0 active (passive when the server cannot connect), 1 passive"},
    FieldInfo{F::FtpTls, "FtpTls", 1243, K::U8, 0,
              "0 plain downloads as before; 1 explicit TLS (AUTH TLS, PROT P), passive, never in the clear"},
    FieldInfo{F::MailUser, "MailUser", 1244, K::Text, 64, "user name of the mail log-on (MailSecurity 1)"},
    FieldInfo{F::MailPassword, "MailPassword", 1309, K::Text, 64, "password of the mail log-on (MailSecurity 1)"},
    FieldInfo{F::MailKeyPins, "MailKeyPins", 1374, K::Pins, 2,
              "SHA-256 of the mail hosts' public keys (kdwcfg pin); none: the system's certificate check"},
    FieldInfo{F::FtpKeyPins, "FtpKeyPins", 1438, K::Pins, 2,
              "SHA-256 of the FTP servers' public keys (kdwcfg pin); none: the system's certificate check"},
    FieldInfo{F::MailPort, "MailPort", 1508, K::U16, 0, "TCP port of the mail hosts"},
    FieldInfo{F::MailTimeOut, "MailTimeOut", 1510, K::U16, 0, "low byte: mail time-out in seconds"},
    FieldInfo{F::SurveyNumber, "SurveyNumber", 1512, K::I32, 0, "number sent with the survey answers"},
    FieldInfo{F::TaxCountryId, "TaxCountryId", 1516, K::I16, 0, "country whose orders are taxed"},
    FieldInfo{F::TaxRate, "TaxRate", 1518, K::Single, 0, "tax rate as a fraction (0.0825 = 8.25 %)"},
    FieldInfo{F::TaxProvince, "TaxProvince", 1522, K::Text, 2, "province taxed when TaxMode is 0"},
    FieldInfo{F::TaxMode, "TaxMode", 1525, K::U8, 0, "0 province only, 1 whole tax country, 2 everywhere"},
    FieldInfo{F::ServerTimeOut, "ServerTimeOut", 1526, K::U16, 0, "seconds to wait for a server connection"},
    FieldInfo{F::HomeCountryId, "HomeCountryId", 1528, K::I16, 0, "country whose address rules are domestic"},
    FieldInfo{F::VendorCountryId, "VendorCountryId", 1530, K::I16, 0, "vendor's country"},
    FieldInfo{F::VendorAddress1, "VendorAddress1", 1532, K::Text, 32, "vendor address, first line"},
    FieldInfo{F::VendorAddress2, "VendorAddress2", 1565, K::Text, 32, "vendor address, second line"},
    FieldInfo{F::VendorAddress3, "VendorAddress3", 1598, K::Text, 32, "vendor address, third line"},
    FieldInfo{F::VendorCity, "VendorCity", 1631, K::Text, 32, "vendor city (empty: no city line)"},
    FieldInfo{F::VendorProvince, "VendorProvince", 1664, K::Text, 2, "vendor province or state"},
    FieldInfo{F::VendorPostalCode, "VendorPostalCode", 1667, K::Text, 10, "vendor postal code"},
    FieldInfo{F::VendorEMailAddress, "VendorEMailAddress", 1678, K::Text, 48, "vendor's order contact e-mail"},
    FieldInfo{F::VendorPhoneNumber, "VendorPhoneNumber", 1727, K::Text, 16, "vendor telephone"},
    FieldInfo{F::VendorExtension, "VendorExtension", 1744, K::Text, 5, "vendor telephone extension"},
    FieldInfo{F::VendorFaxNumber, "VendorFaxNumber", 1750, K::Text, 16, "vendor fax"},
    FieldInfo{F::VendorWebSite, "VendorWebSite", 1856, K::Text, 64, "vendor web site address"},
    FieldInfo{F::ProductNumber, "ProductNumber", 1921, K::I32, 0, "product number known to the vendor's servers"},
    FieldInfo{F::PublishedVersion, "PublishedVersion", 1925, K::Single, 0, "version this configuration describes"},
    FieldInfo{F::PublishedRelease, "PublishedRelease", 1929, K::U16, 0, "release number of that version"},
};

}  // namespace

// The span views the static table, so it stays valid for the whole run and no row is copied. A
// caller that lists the fields sees them in the order in which they lie in the record. A new or
// widened row must not run into its neighbour: ProductName at 7 takes 33 bytes and ends just where
// VendorEMail starts, at 40.
std::span<const FieldInfo> ConfigFields() { return kFields; }

// Searches row by row and compares the enumerator, so the rows need not follow the order of the
// enum. The result refers to the static table and can be kept for as long as the program runs.
const FieldInfo& FieldInfoOf(ConfigField field) {
    for (const FieldInfo& info : kFields)
        if (info.field == field) return info;
    // A new enumerator needs its row in the same change; without one, the caller would be handed
    // the FormatVersion row, a Single at offset 3, with no sign of an error.
    return kFields.front();  // unreachable: every enumerator has a row (checked by the tests)
}

// Matches the whole name exactly, with upper and lower case distinct: "MailPort" finds its row,
// "mailport" does not. Renaming a row therefore changes which texts are accepted here.
std::optional<ConfigField> FindConfigField(std::string_view name) {
    for (const FieldInfo& info : kFields)
        if (info.name == name) return info.field;
    // An unknown or empty name is an ordinary answer, not an exception; the caller decides what to
    // say about it.
    return std::nullopt;
}

// Gives the bytes a field occupies in the record. The kind alone decides for numbers and tiers;
// only Text, Bytes and Pins use the length column, each in its own unit.
size_t FieldSize(const FieldInfo& info) {
    switch (info.kind) {
        // One more than the length, for the length byte in front: TaxProvince with 2 characters
        // takes 3 bytes, 1522 to 1524, and TaxMode follows at 1525.
        case FieldKind::Text: return info.maxLength + 1u;
        case FieldKind::U8: return 1;
        case FieldKind::U16:
        case FieldKind::I16: return 2;
        case FieldKind::U32:
        case FieldKind::I32:
        case FieldKind::Single: return 4;
        // Four ranges of two bounds in 8 bytes leave one byte a bound; QuantityTiers runs from 993
        // to 1000.
        case FieldKind::Tiers: return 8;
        // Raw bytes have no length byte in front, so the 64 of UpdatePublicKey fill 520 to 583.
        case FieldKind::Bytes: return info.maxLength;
        // The length is a number of pins here, not of bytes. MailKeyPins holds 2 and has the 64
        // bytes from 1374 up to FtpKeyPins at 1438, so a pin can take at most 32.
        case FieldKind::Pins: return info.maxLength * kKeyPinSize;
    }
    // Reached only by a value that has no case above; a new kind needs its own case, or its fields
    // would count as 0 bytes long.
    return 0;
}

}  // namespace kdw
