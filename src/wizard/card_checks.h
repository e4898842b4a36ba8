// The credit-card checks of the payment page: card class by the Luhn check, the test card, the
// expiry date, and the names of the accepted cards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/time_stamps.h"

namespace kdw {

// AcceptedCards bits.
enum : uint8_t { acAmex = 0x01, acDiscover = 0x02, acMasterCard = 0x04, acVisa = 0x08 };

// The test card's class.
inline constexpr int kTestCardClass = 9;

// The card class of a typed number: 9 for the test card (exactly 8 characters, a whole number,
// the first four being today's "mmdd"); 0 for any other 8-character text; otherwise the first
// digit when the digits among the first 20 characters pass the Luhn check, else 0.
int CheckCardNumber(std::string_view text, const CalendarTime& today);
// Classes 3, 4, 5 and the test card are accepted, whatever AcceptedCards says.
bool CardClassAccepted(int cardClass);

// The digits of a typed number, in order, at most 20.
std::string CardNumberDigits(std::string_view text);
// Today's "mmdd" followed by "9999": the number a test-mode order records.
std::string TestCardNumber(const CalendarTime& today);

// The names of the accepted cards in the order Amex, Discover, MasterCard, Visa, joined by "/".
std::string AcceptedCardNames(uint8_t acceptedCards);
// "A valid CREDIT CARD NUMBER is required|(<names> only)!".
std::string BadCardNumberMessage(uint8_t acceptedCards);

// The year an expiry's two digits stand for: the year of the current century, moved to the
// next century when that lands no more than 11 years after the current year. In 1999 this
// reads 00..10 as 2000..2010 and 11..99 as 1911..1999; in 2026 it reads 05 as 2005 (long
// expired) and 36 as 2036, where a plain "below 11 is next century" would read 05 as 2105.
int ExpiryYear(int yy, int currentYear);

// The expiry check of a typed MMYY text; the message to show when it fails, else nothing.
// Not four characters or not a month 01..12: "A valid EXPIRATION DATE ..."; a month before the
// current one: "An active EXPIRATION DATE ...".
std::optional<std::string> CheckCardExpiry(std::string_view text, const CalendarTime& today);

}  // namespace kdw
