// The Anti-Tamper Code of a receipt file worked out again from the printed text alone, with the
// platform's own MD5 (CNG), so the test does not lean on the library's digest code.
#pragma once

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "common/text.h"

namespace kdw::test {

inline std::string PlatformMd5Hex(const std::string& bytes) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_MD5_ALGORITHM, nullptr, 0) != 0) return "(no MD5)";
    std::array<unsigned char, 16> digest{};
    BCRYPT_HASH_HANDLE hash = nullptr;
    if (BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) == 0) {
        BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())), static_cast<ULONG>(bytes.size()), 0);
        BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0);
        BCryptDestroyHash(hash);
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    std::string hex;
    char pair[3];
    for (unsigned char b : digest) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        hex += pair;
    }
    return hex;
}

// "$1,234.50" as "1234.50".
inline std::string PlainAmount(const std::string& money) {
    std::string out;
    for (char c : Trim(money))
        if (c != '$' && c != ',') out += c;
    return out;
}

inline long long Cents(const std::string& amount) {
    const size_t dot = amount.find('.');
    return std::stoll(amount.substr(0, dot)) * 100 + std::stoll(amount.substr(dot + 1));
}

inline std::string FromCents(long long cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
    return text;
}

struct AntiTamperCheck {
    std::string printed;   // the code the receipt shows
    std::string computed;  // the code its values give
};

// The first receipt in `lines` (a file may hold older ones below it): every labelled value, each
// item as name, unit price and quantity, the amounts, and the proof-of-purchase code, in the
// order they are printed.
inline AntiTamperCheck CheckAntiTamperCode(const std::vector<std::string>& lines) {
    static const std::vector<std::string> labels = {
        "Date/Time:", "Transaction:", "Name on Card:", "Card Type:", "Card Number:", "Card Expires:",
        "Sold To:",   "Product:",     "Company",       "Address:",  "Country:",     "Phone:",
        "Facimile:",  "E-Mail:",      "Web-Site:",     "Merchant #:", "Printed By:", "Processed By:"};
    constexpr size_t kLabelWidth = 18;
    std::string values;
    bool inItems = false;
    long long total = 0, tax = 0, handling = 0;
    for (const std::string& line : lines) {
        if (line.rfind("Anti-Tamper Code: ", 0) == 0) return {line.substr(18), PlatformMd5Hex(values)};
        if (line.rfind("----", 0) == 0) {
            inItems = true;
            continue;
        }
        if (inItems) {
            if (line.empty()) {
                inItems = false;
                continue;
            }
            // name (27), quantity (3), unit price (10), amount (10)
            values += Trim(line.substr(0, 27)) + PlainAmount(line.substr(30, 10)) + Trim(line.substr(27, 3));
            continue;
        }
        if (line.size() == 50 && line.find("SalesTax") != std::string::npos) tax = Cents(PlainAmount(line.substr(40)));
        if (line.size() == 50 && line.find("Handling") != std::string::npos) handling = Cents(PlainAmount(line.substr(40)));
        if (line.size() == 50 && line.find("Total $US") != std::string::npos) {
            total = Cents(PlainAmount(line.substr(40)));
            values += FromCents(total - tax - handling) + FromCents(tax) + FromCents(handling);
            continue;
        }
        if (line.rfind("      |  ", 0) == 0 && line.size() == 44 && line.back() == '|' && line[8] == ' ' &&
            Trim(line.substr(9, 32)).size() > 0 && line.find("Proof-Of-Purchase") == std::string::npos) {
            values += Trim(line.substr(9, 32));
            continue;
        }
        if (line.size() < kLabelWidth) continue;
        const std::string label = Trim(line.substr(0, kLabelWidth));
        for (const std::string& known : labels)
            if (label == known) values += line.substr(kLabelWidth);
    }
    return {"(no Anti-Tamper Code line)", PlatformMd5Hex(values)};
}

}  // namespace kdw::test
