// Card class, test card, expiry and accepted-card names.
#include "wizard/card_checks.h"

#include <cctype>

#include "common/format.h"
#include "common/text.h"
#include "wizard/payment_record.h"
#include "wizard/wizard_texts.h"

namespace kdw {

namespace text = wizard_text;

namespace {

// Judges typed card details from the text and today's date alone, keeping nothing between calls. A
// number is reduced to its digits and summed by CheckCardNumber, whose result, a class or 0, is
// what CardClassAccepted rules on. The expiry takes a separate path through ExpiryYear and ends in
// a message or nothing.
constexpr size_t kScannedCharacters = 20;
constexpr size_t kTestCardLength = 8;
constexpr int kCenturyWindow = 11;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string TwoDigits(int value) { return Format("%2.2d", {static_cast<long long>(value)}); }

std::string MonthDay(const CalendarTime& today) { return TwoDigits(today.Month) + TwoDigits(today.Day); }

}  // namespace

std::string CardNumberDigits(std::string_view text) {
    std::string digits;
    // Blanks and dashes use up the scanned characters too, so digits typed after the twentieth
    // character are not seen.
    for (char c : text.substr(0, kScannedCharacters))
        if (IsDigit(c)) digits += c;
    return digits.substr(0, kCardNumberMax);
}

int CheckCardNumber(std::string_view text, const CalendarTime& today) {
    // This length is settled here and never reaches the Luhn sum. On March 7, "03071234" gives the
    // test class and "04071234" gives 0.
    if (text.size() == kTestCardLength) {
        long value = 0;
        const bool testCard = TryStrToInt(text, value) && text.substr(0, 4) == MonthDay(today);
        return testCard ? kTestCardClass : 0;
    }
    const std::string d = CardNumberDigits(text);
    // Without this return, d.size() - 1 would wrap around below.
    if (d.empty()) return 0;
    int sum = 0;
    bool doubled = true;  // the digit before the check digit is doubled, then every second one
    // The condition steps i back before the body runs, so the check digit itself is left out of
    // the sum.
    for (size_t i = d.size() - 1; i-- > 0; doubled = !doubled) {
        int v = d[i] - '0';
        if (doubled) {
            v *= 2;
            // Taking 9 off equals adding the two digits: 8 doubled is 16, and 1 + 6 = 7.
            if (v >= 10) v -= 9;
        }
        sum += v;
    }
    // The outer remainder turns 10 into 0 when the sum ends in 0. For "42" the sum is 8 and the
    // check digit 2, so the class is 4.
    const int check = (10 - sum % 10) % 10;
    return check == d.back() - '0' ? d.front() - '0' : 0;
}

bool CardClassAccepted(int cardClass) {
    return cardClass == 3 || cardClass == 4 || cardClass == 5 || cardClass == kTestCardClass;
}

std::string TestCardNumber(const CalendarTime& today) { return MonthDay(today) + std::string(text::kTestCardTail); }

std::string AcceptedCardNames(uint8_t acceptedCards) {
    const std::pair<uint8_t, std::string_view> cards[] = {
        {acAmex, text::kCardAmex},
        {acDiscover, text::kCardDiscover},
        {acMasterCard, text::kCardMasterCard},
        {acVisa, text::kCardVisa},
    };
    std::string names;
    for (const auto& [bit, name] : cards) {
        if ((acceptedCards & bit) == 0) continue;
        if (!names.empty()) names += text::kCardNameJoin;
        names += name;
    }
    return names;
}

std::string BadCardNumberMessage(uint8_t acceptedCards) {
    return Format(text::kBadCardNumber, {AcceptedCardNames(acceptedCards)});
}

int ExpiryYear(int yy, int currentYear) {
    const int year = currentYear - currentYear % 100 + yy;
    // In 2095, "04" first gives 2004; 2104 is not above 2106, so the result is 2104.
    return year + 100 <= currentYear + kCenturyWindow ? year + 100 : year;
}

std::optional<std::string> CheckCardExpiry(std::string_view text, const CalendarTime& today) {
    const std::string invalid(text::kBadExpiry);
    if (text.size() != 4) return invalid;
    for (char c : text)
        if (!IsDigit(c)) return invalid;
    const int month = (text[0] - '0') * 10 + (text[1] - '0');
    const int yy = (text[2] - '0') * 10 + (text[3] - '0');
    if (month < 1 || month > 12) return invalid;
    const int year = ExpiryYear(yy, today.Year);
    // Counting in months compares across years: 12/2026 is 24324 and 1/2027 is 24325. The current
    // month itself still passes.
    if (year * 12 + month < today.Year * 12 + today.Month) return std::string(text::kExpiryNotActive);
    return std::nullopt;
}

}  // namespace kdw
