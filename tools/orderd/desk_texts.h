// The texts the order desk shows beyond its page templates (tools/orderd/desk/*.html).
#pragma once

namespace orderd::desk_texts {

// Fixed English wording for the desk's log-in, form, decision and chart replies, held as
// compile-time constants without any logic. Three of the texts carry a single %s, which has to be
// replaced before the text is shown; a reworded text must keep its %s.
inline constexpr const char* kNoPasswordSet = "No password is set: run orderd passwd";
// Does not tell which of the two was wrong, so a guesser does not learn which user names exist.
inline constexpr const char* kWrongPassword = "Wrong user name or password.";
inline constexpr const char* kNoUser = "Write your user name (vendor unless orderd passwd was given another).";
// %s: the seconds to wait.
inline constexpr const char* kTooManyTries = "Too many wrong passwords: try again in %s seconds.";
inline constexpr const char* kFormExpired =
    "This form has expired or did not come from the order desk: reload the page and try again.";
inline constexpr const char* kFormExpiredTitle = "Form not accepted";
inline constexpr const char* kNotFoundTitle = "Not found";
inline constexpr const char* kNotFound = "The order desk has no such page.";
inline constexpr const char* kNoSuchOrder = "There is no such order.";
// The %s is a reason inside a sentence, so it comes without a full stop of its own.
inline constexpr const char* kNoDecision = "The decision was not made: %s. Nothing was changed.";
// Has no closing full stop, so that it fits as the reason in kNoDecision.
inline constexpr const char* kUnmappable =
    "%s holds a character the customer's program cannot show; write it with other characters";
inline constexpr const char* kDecidedAlready = "This order was decided already; nothing was changed.";
inline constexpr const char* kDecided = "Decided: the customer's next status request gets the decision.";
// From may equal To, which asks for a single day.
inline constexpr const char* kChartRange = "Write the days as YYYY-MM-DD, From not after To, at most 366 days apart.";

}  // namespace orderd::desk_texts
