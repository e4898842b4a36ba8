// Fuzzes the mail dialogue's reply handling on server replies cut into pieces. The same replies
// fed whole must end the same way with the same commands sent; commands stay within the wire's
// limits, a failure shows at most 255 characters, and the dialogue only reports the mail
// accepted once the server took the message and was asked to quit. The same pieces also drive a
// submission, TLS "starting" whenever it is awaited: no log-on and nothing of the mail goes out
// before TLS started.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "mail/smtp_dialogue.h"

namespace {

using namespace kdw;

SmtpMessage ConfirmationMail() {
    SmtpMessage m;
    m.FromName = "Order Desk";
    m.FromAddress = "orders@vendor.example";
    m.ToName = "Ann Smith";
    m.ToAddress = "ann@customer.example";
    m.Subject = "Order Confirmation";
    m.BodyText = {"Thank you for your order.", ".", ".. a line that starts with a full stop", ""};
    return m;
}

struct Result {
    SmtpOutcome Outcome;
    std::string Sent;
    std::string Failure;
    int Step;
    bool operator==(const Result&) const = default;
};

Result Converse(const std::vector<std::span<const uint8_t>>& pieces) {
    SmtpDialogue dialogue(ConfirmationMail(), "client.example");
    Result r{SmtpOutcome::Running, "", "", 0};
    for (std::span<const uint8_t> piece : pieces) {
        const bool ended = dialogue.Outcome() != SmtpOutcome::Running;
        dialogue.Feed(fuzz::AsText(piece));
        const std::string sent = dialogue.TakeOutput();
        // Nothing is said once the dialogue has ended.
        if (ended) KDW_FUZZ_CHECK(sent.empty());
        r.Sent += sent;
    }
    r.Outcome = dialogue.Outcome();
    r.Failure = dialogue.FailureText();
    r.Step = dialogue.Step();
    return r;
}

// A submission over the pieces: the only check is what goes out before TLS started.
void SubmitInPieces(const std::vector<std::span<const uint8_t>>& pieces) {
    SmtpDialogue dialogue(ConfirmationMail(), "client.example", SmtpSubmission{"shop", "s3cret"});
    std::string beforeTls;
    bool tlsStarted = false;
    for (std::span<const uint8_t> piece : pieces) {
        dialogue.Feed(fuzz::AsText(piece));
        const std::string sent = dialogue.TakeOutput();
        if (!tlsStarted) beforeTls += sent;
        if (dialogue.AwaitsTls()) {
            dialogue.TlsStarted();
            tlsStarted = true;
            dialogue.TakeOutput();
        }
    }
    KDW_FUZZ_CHECK(beforeTls.find("AUTH") == std::string::npos);
    KDW_FUZZ_CHECK(beforeTls.find("MAIL FROM") == std::string::npos);
    KDW_FUZZ_CHECK((dialogue.Outcome() == SmtpOutcome::Failed) == !dialogue.FailureText().empty());
    if (dialogue.Outcome() == SmtpOutcome::Accepted) KDW_FUZZ_CHECK(tlsStarted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader in(data, size);
    const uint32_t seed = in.Seed16();
    const std::span<const uint8_t> replies = in.Rest();

    SubmitInPieces(fuzz::SplitIntoPieces(replies, seed));
    const Result inPieces = Converse(fuzz::SplitIntoPieces(replies, seed));
    const Result whole = Converse({replies});
    KDW_FUZZ_CHECK(inPieces == whole);

    KDW_FUZZ_CHECK(whole.Failure.size() <= kMaxShownReply);
    KDW_FUZZ_CHECK((whole.Outcome == SmtpOutcome::Failed) == !whole.Failure.empty());
    // Every command line fits the wire; the message block is the one long piece.
    const std::string block = MessageBlock(ConfirmationMail());
    const size_t blockAt = whole.Sent.find(block);
    for (size_t at = 0; at < whole.Sent.size();) {
        if (at == blockAt) {
            at += block.size();
            continue;
        }
        const size_t end = whole.Sent.find("\r\n", at);
        KDW_FUZZ_CHECK(end != std::string::npos && end + 2 - at <= kMaxSmtpCommand);
        at = end + 2;
    }
    // Accepted means the message went out, the server confirmed it, and QUIT followed.
    if (whole.Outcome == SmtpOutcome::Accepted) {
        KDW_FUZZ_CHECK(blockAt != std::string::npos);
        KDW_FUZZ_CHECK(whole.Sent.ends_with("QUIT\r\n"));
    }
    return 0;
}
