// Decimal rounding and grouping of money amounts.
#include "pricing/money_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/kdw_error.h"

namespace kdw {

namespace {

constexpr int kSignificantDigits = 15;

// Adds one to a string of decimal digits.
void Increment(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

// The amount in whole cents as decimal digits, rounded half away from zero.
std::string CentDigits(double magnitude) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1, magnitude);
    // buf is "d.dddddddddddddde[+-]x..": the digits, then the power of ten of the first one.
    std::string digits;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // The first digit stands for 10^exponent, so 10^-2 (cents) is digit number exponent + 2.
    int kept = exponent + 3;
    if (kept < 0) return "0";
    std::string cents;
    if (kept >= static_cast<int>(digits.size())) {
        cents = digits + std::string(static_cast<size_t>(kept) - digits.size(), '0');
    } else {
        cents = kept > 0 ? digits.substr(0, static_cast<size_t>(kept)) : "0";
        if (digits[static_cast<size_t>(kept)] >= '5') Increment(cents);
    }
    size_t firstNonZero = cents.find_first_not_of('0');
    return firstNonZero == std::string::npos ? "0" : cents.substr(firstNonZero);
}

}  // namespace

std::string FormatMoney(double amount) {
    if (std::isnan(amount)) return "$NAN";
    if (std::isinf(amount)) return amount < 0 ? "-$INF" : "$INF";
    std::string cents = CentDigits(std::fabs(amount));
    if (cents.size() < 3) cents.insert(0, 3 - cents.size(), '0');
    std::string whole = cents.substr(0, cents.size() - 2);
    std::string grouped;
    for (size_t i = 0; i < whole.size(); ++i) {
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
        grouped += whole[i];
    }
    // An amount that rounds to zero cents shows no sign.
    bool negative = amount < 0 && cents.find_first_not_of('0') != std::string::npos;
    return (negative ? "-$" : "$") + grouped + "." + cents.substr(cents.size() - 2);
}

std::string FillMoney(std::string_view tmpl, double amount) {
    size_t at = tmpl.find("%m");
    if (at == std::string_view::npos) throw EKDWError("Format '" + std::string(tmpl) + "' lacks %m");
    return std::string(tmpl.substr(0, at)) + FormatMoney(amount) + std::string(tmpl.substr(at + 2));
}

}  // namespace kdw
