// Running the payment program and reading its answer.
#include "payment_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "documents/receipt.h"
#include "order_json.h"

// Turns a stored order and its message into one line of JSON, hands that line to a child process
// over a pipe, and turns the child's output into a PaymentAnswer. The three public functions share
// no state: the text from PaymentRequestJson is meant as the input of RunPaymentProgram, whose
// result ParsePaymentAnswer reads. A run that gives no usable answer ends in a
// PaymentProgramError, so a returned PaymentAnswer means the program did decide or hold. The child
// inherits this process's environment.
extern char** environ;

namespace orderd {

namespace {

// More than any decision needs: a program that writes more is not answering.
constexpr size_t kAnswerMax = 64 * 1024;

// Both ends of a pipe, closed when they go out of scope.
struct Pipe {
    int ends[2] = {-1, -1};
    Pipe() {
        // Close-on-exec keeps these descriptors out of programs started at the same moment by
        // other threads; a stray copy of a write end would hold back the end of file the reader
        // waits for.
        if (::pipe2(ends, O_CLOEXEC) != 0) throw PaymentProgramError(std::string("no pipe: ") + std::strerror(errno));
    }
    ~Pipe() {
        Close(0);
        Close(1);
    }
    // Setting the end to -1 makes a second call harmless, so the destructor can follow an explicit
    // Close without closing a number that has since been reused.
    void Close(int end) {
        if (ends[end] >= 0) ::close(ends[end]);
        ends[end] = -1;
    }
};

// Everything the child writes to `fd` until it closes it, or the deadline.
std::string ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline, bool& timedOut) {
    std::string out;
    for (;;) {
        // The cast drops fractions, so less than one millisecond left already counts as timed out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            return out;
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // the deadline is checked above
        char chunk[4096];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // A read of 0 bytes means every write end is closed. A closed pipe also wakes poll, so
        // this is reached without waiting for the deadline.
        if (n <= 0) return out;
        out.append(chunk, static_cast<size_t>(n));
        // Exactly 65536 bytes still pass; one more throws.
        if (out.size() > kAnswerMax) throw PaymentProgramError("the payment program wrote more than 64 KiB");
    }
}

}  // namespace

std::string PaymentRequestJson(const StoredOrder& o, const kdw::TOrderMessage& m) {
    nlohmann::json items = nlohmann::json::array();
    // Zero ids are left out: 7, 0, 9 becomes [7, 9].
    for (int32_t id : m.Payment.ItemIds)
        if (id != 0) items.push_back(id);
    const nlohmann::json doc = {
        {"order", o.id},
        {"reference", o.referenceText},
        {"received", o.received},
        {"product_number", o.productNumber},
        {"items", items},
        {"quantity", o.quantity},
        {"amounts", AmountsJson(o)},
        {"customer", CustomerJson(o)},
        {"card",
         {{"holder", m.Payment.Card.CardHolder},
          {"number", m.Payment.Card.CardNumber},
          {"expires", m.Payment.Card.CardExpires},
          {"type", kdw::CardTypeName(m.Payment.Card.CardNumber)}}},
    };
    // Bytes that are not valid UTF-8 become the replacement character; the default handler would
    // throw on them. The indent of -1 keeps the document on one line, ended by the line break.
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

PaymentAnswer ParsePaymentAnswer(const std::string& text) {
    // With exceptions off, malformed JSON comes back as a discarded value, so it is reported like
    // any other non-object.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        throw PaymentProgramError("the payment program's answer is not a JSON object");
    auto textOf = [&](const char* key) -> std::string {
        const auto it = doc.find(key);
        // A missing key reads as empty text, while a null or a number is an error. A missing
        // decision therefore ends in the last branch below.
        if (it == doc.end()) return {};
        if (!it->is_string()) throw PaymentProgramError(std::string("the answer's ") + key + " is not a text");
        return it->get<std::string>();
    };
    PaymentAnswer answer;
    const std::string decision = textOf("decision");
    if (decision == "approve") {
        answer.kind = PaymentAnswer::Kind::Approve;
        answer.merchantText = textOf("merchant_text");
    } else if (decision == "decline") {
        answer.kind = PaymentAnswer::Kind::Decline;
        answer.message = textOf("message");
        // Looked at for a decline only; without it the answer keeps its default, false.
        if (const auto keep = doc.find("keep"); keep != doc.end()) {
            if (!keep->is_boolean()) throw PaymentProgramError("the answer's keep is not true or false");
            answer.keep = keep->get<bool>();
        }
    } else if (decision == "hold") {
        answer.kind = PaymentAnswer::Kind::Hold;
    } else {
        throw PaymentProgramError("the answer's decision is not approve, decline or hold");
    }
    return answer;
}

std::string RunPaymentProgram(const std::string& program, const std::string& input, std::chrono::seconds limit) {
    // Taken before the start, so starting the program and writing to it use up part of the limit.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    Pipe in, out;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry close-on-exec, so the program keeps 0 and 1 while the
    // original pipe ends close as it starts.
    posix_spawn_file_actions_adddup2(&actions, in.ends[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.ends[1], 1);
    std::string path = program;
    char* argv[] = {path.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself instead of setting errno.
    if (spawned != 0) throw PaymentProgramError("cannot start " + program + ": " + std::strerror(spawned));
    in.Close(0);
    // While this process held the write end, reading the answer would never meet an end of file.
    out.Close(1);
    // The document is a few kilobytes, less than a pipe holds: written whole without waiting. A
    // program that ends without reading it is judged by its exit status below.
    const char* at = input.data();
    size_t left = input.size();
    while (left > 0) {
        const ssize_t n = ::write(in.ends[1], at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        at += n;
        left -= static_cast<size_t>(n);
    }
    // Gives the program its end of file, which one that reads its whole input waits for.
    in.Close(1);
    bool timedOut = false;
    std::string answer;
    std::string failure;
    try {
        answer = ReadUntilClosed(out.ends[0], deadline, timedOut);
    } catch (const PaymentProgramError& e) {
        // Kept rather than passed on at once, so that the child is killed and reaped first.
        failure = e.what();
    }
    // Must come before waitpid, which would otherwise wait for a program that is still running.
    if (timedOut || !failure.empty()) ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Checked before the exit status: a program stopped here would otherwise be reported as ended
    // on signal 9.
    if (timedOut)
        throw PaymentProgramError("the payment program did not answer within " + std::to_string(limit.count()) +
                                  " seconds and was stopped");
    if (!failure.empty()) throw PaymentProgramError(failure);
    if (WIFSIGNALED(status))
        throw PaymentProgramError("the payment program ended on signal " + std::to_string(WTERMSIG(status)));
    if (WEXITSTATUS(status) != 0)
        throw PaymentProgramError("the payment program ended with status " + std::to_string(WEXITSTATUS(status)));
    if (answer.find_first_not_of(" \t\r\n") == std::string::npos)
        throw PaymentProgramError("the payment program said nothing");
    return answer;
}

}  // namespace orderd
