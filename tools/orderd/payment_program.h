// The vendor's payment program: one order in as a JSON document on its standard input, one
// decision out as a JSON document on its standard output, within a time limit. The document is
// the one place the whole card number goes; it travels through a pipe and is never kept.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

#include "order_store.h"
#include "protocol/order_messages.h"

namespace orderd {

// Why a program's run gave no decision; the text goes to the log and never holds the card number.
class PaymentProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the program answered.
struct PaymentAnswer {
    enum class Kind { Approve, Decline, Hold } kind = Kind::Hold;
    std::string merchantText;  // approve
    std::string message;       // decline: what the customer reads
    bool keep = false;         // decline: the customer's program keeps the order
};

// The document for a stored order and the message it came in (which holds the card number).
std::string PaymentRequestJson(const StoredOrder& order, const kdw::TOrderMessage& message);

// Reads {"decision": "approve" | "decline" | "hold", "merchant_text", "message", "keep"}.
PaymentAnswer ParsePaymentAnswer(const std::string& text);

// Runs `program` (no shell) with `input` on its standard input and returns what it wrote to its
// standard output, once it ended with status 0 within `limit`. A program that outlives the limit
// is killed.
std::string RunPaymentProgram(const std::string& program, const std::string& input, std::chrono::seconds limit);

}  // namespace orderd
