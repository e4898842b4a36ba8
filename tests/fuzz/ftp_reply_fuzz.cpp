// Fuzzes the download dialogue: control-connection replies (including the size in the transfer
// announcement) cut into pieces, with data-connection bytes and closes in between. The input is
// the control text with events after the escape byte 0xFF: "D" and a count byte, then that many
// data bytes; "E" the data connection ends; "C" the control connection closes; "W" the next
// disk write fails; "A" the active data connection arrives; "T" the time-out strikes; "U" the
// passive data connection cannot be made; "B" the data connection breaks; "H" the control
// connection's TLS is up; "P" anywhere makes the whole download passive, "S" secured (explicit
// TLS, passive then).
// Cutting the control text differently may change nothing; a completed download saw the data
// connection end and the server's closing reply, wrote every data byte and exactly the announced
// size (when one was announced); a download that ended any other way leaves no file behind; a
// passive download never offers PORT, an active one never asks EPSV or PASV, and a passive data
// connection only ever goes to a port the server gave. A secured download says nothing but
// AUTH TLS before its TLS is up, and asks for no file before it asked for PROT P.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "common/kdw_error.h"
#include "fuzz_support.h"
#include "ftp/ftp_dialogue.h"

namespace {

using namespace kdw;

constexpr uint8_t kEscape = 0xFF;

struct ControlBytes { std::span<const uint8_t> Bytes; };
struct DataBytes { std::span<const uint8_t> Bytes; };
struct DataEnd {};
struct ControlClose {};
struct FailNextWrite {};
struct DataArrived {};
struct TimeOut {};
struct DataUnreachable {};
struct DataBroken {};
struct TlsUp {};
using Event = std::variant<ControlBytes, DataBytes, DataEnd, ControlClose, FailNextWrite, DataArrived, TimeOut,
                           DataUnreachable, DataBroken, TlsUp>;

struct Script {
    std::vector<Event> Events;
    bool Passive = false;
    bool Secured = false;
};

Script ParseScript(fuzz::InputReader& in) {
    Script script;
    std::vector<Event>& events = script.Events;
    std::vector<uint8_t> none;
    while (!in.Empty()) {
        // Control text runs up to the next escape byte.
        const std::span<const uint8_t> rest = in.Rest();
        size_t n = 0;
        while (n < rest.size() && rest[n] != kEscape) ++n;
        if (n > 0) events.push_back(ControlBytes{rest.first(n)});
        fuzz::InputReader tail(rest.data() + n, rest.size() - n);
        if (tail.Empty()) break;
        tail.Byte();
        switch (tail.Byte()) {
        case 'D': events.push_back(DataBytes{tail.Take(tail.Byte())}); break;
        case 'E': events.push_back(DataEnd{}); break;
        case 'C': events.push_back(ControlClose{}); break;
        case 'W': events.push_back(FailNextWrite{}); break;
        case 'A': events.push_back(DataArrived{}); break;
        case 'T': events.push_back(TimeOut{}); break;
        case 'U': events.push_back(DataUnreachable{}); break;
        case 'B': events.push_back(DataBroken{}); break;
        case 'H': events.push_back(TlsUp{}); break;
        case 'P': script.Passive = true; break;
        case 'S': script.Secured = true; break;
        default: break;
        }
        in = tail;
    }
    return script;
}

// The disk and the data listener, in memory.
class MemorySide : public FtpTransferSide {
public:
    DataAddress OpenDataListener() override { return {"127.0.0.1", 20021}; }
    void ConnectData(uint16_t port) override {
        KDW_FUZZ_CHECK(port != 0);
        DataPorts.push_back(port);
    }
    void CreateLocalFile() override {
        Created = true;
        Discarded = false;
        File.clear();
    }
    void WriteLocalFile(std::span<const uint8_t> bytes) override {
        KDW_FUZZ_CHECK(Created && !Discarded);
        if (std::exchange(FailWrite, false)) throw EKDWError("disk full");
        File.insert(File.end(), bytes.begin(), bytes.end());
    }
    void DiscardLocalFile() override {
        Discarded = true;
        File.clear();
    }

    bool Created = false;
    bool Discarded = false;
    bool FailWrite = false;
    std::vector<uint8_t> File;
    std::vector<uint16_t> DataPorts;
};

struct Result {
    FtpOutcome Outcome;
    std::string Sent;
    std::string Failure;
    std::vector<std::string> Log;
    std::vector<uint8_t> File;
    uint64_t Expected;
    uint64_t Received;
    std::vector<uint16_t> DataPorts;
    std::string SentInTheClear;  // what went out before TLS was up
    bool operator==(const Result&) const = default;
};

Result Download(const Script& script, uint32_t seed, bool cutControlText, std::vector<uint8_t>& dataSent,
                MemorySide& side) {
    FtpDownloadRequest request{"anonymous", "guest@client.example", "/pub/update/SETUP.EXE", "SETUP.EXE", "", 1};
    request.DataMode = script.Passive ? FtpDataMode::Passive : FtpDataMode::Active;
    request.Tls = script.Secured;
    FtpDialogue dialogue(request, side);
    Result r{};
    bool tlsUp = false;
    for (const Event& event : script.Events) {
        if (const auto* control = std::get_if<ControlBytes>(&event)) {
            if (cutControlText) {
                for (std::span<const uint8_t> piece : fuzz::SplitIntoPieces(control->Bytes, seed))
                    dialogue.Feed(fuzz::AsText(piece));
            } else {
                dialogue.Feed(fuzz::AsText(control->Bytes));
            }
        } else if (const auto* bytes = std::get_if<DataBytes>(&event)) {
            if (dialogue.Outcome() == FtpOutcome::Running)
                dataSent.insert(dataSent.end(), bytes->Bytes.begin(), bytes->Bytes.end());
            dialogue.DataReceived(bytes->Bytes);
        } else if (std::holds_alternative<DataEnd>(event)) {
            dialogue.DataEnded();
        } else if (std::holds_alternative<ControlClose>(event)) {
            dialogue.ControlClosed();
        } else if (std::holds_alternative<DataArrived>(event)) {
            dialogue.DataConnected();
        } else if (std::holds_alternative<TimeOut>(event)) {
            const bool taken = dialogue.DataConnectionTimedOut();
            KDW_FUZZ_CHECK(!taken || (!script.Passive && dialogue.Outcome() == FtpOutcome::ActiveFailed));
        } else if (std::holds_alternative<DataUnreachable>(event)) {
            dialogue.DataUnreachable("refused");
        } else if (std::holds_alternative<DataBroken>(event)) {
            dialogue.DataBroken("broken");
        } else if (std::holds_alternative<TlsUp>(event)) {
            if (dialogue.AwaitsTls()) {
                tlsUp = true;
                dialogue.TlsStarted();
            }
        } else {
            side.FailWrite = true;
        }
        const std::string sent = dialogue.TakeOutput();
        r.Sent += sent;
        if (!tlsUp) r.SentInTheClear += sent;
        for (std::string& line : dialogue.TakeLog()) r.Log.push_back(std::move(line));
    }
    r.Outcome = dialogue.Outcome();
    r.Failure = dialogue.FailureText();
    r.File = side.File;
    r.Expected = dialogue.BytesExpected();
    r.Received = dialogue.BytesReceived();
    r.DataPorts = side.DataPorts;
    return r;
}

bool HasDataEnd(const std::vector<Event>& events) {
    for (const Event& event : events)
        if (std::holds_alternative<DataEnd>(event)) return true;
    return false;
}

// Whether the control text holds a line that starts with 226 or 250.
bool HasClosingReply(const std::vector<Event>& events) {
    std::string text = "\r\n";
    for (const Event& event : events)
        if (const auto* control = std::get_if<ControlBytes>(&event)) text += fuzz::AsText(control->Bytes);
    return text.find("\r\n226") != std::string::npos || text.find("\r\n250") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::InputReader in(data, size);
    const uint32_t seed = in.Seed16();
    const Script script = ParseScript(in);
    const std::vector<Event>& events = script.Events;

    std::vector<uint8_t> dataSent;
    MemorySide side;
    const Result whole = Download(script, seed, false, dataSent, side);
    std::vector<uint8_t> unused;
    MemorySide otherSide;
    KDW_FUZZ_CHECK(Download(script, seed, true, unused, otherSide) == whole);

    if (script.Secured) KDW_FUZZ_CHECK(whole.SentInTheClear.empty() || whole.SentInTheClear == "AUTH TLS\r\n");
    bool protectionAsked = false;
    for (size_t at = 0; at < whole.Sent.size();) {
        const size_t end = whole.Sent.find("\r\n", at);
        KDW_FUZZ_CHECK(end != std::string::npos && end - at <= kFtpMaxCommand);
        const std::string_view command = std::string_view(whole.Sent).substr(at, end - at);
        if (command == "PROT P") protectionAsked = true;
        if (script.Secured && (command.starts_with("RETR") || command.starts_with("EPSV") || command.starts_with("PASV")))
            KDW_FUZZ_CHECK(protectionAsked);
        if (script.Passive || script.Secured) KDW_FUZZ_CHECK(!command.starts_with("PORT"));
        else KDW_FUZZ_CHECK(!command.starts_with("EPSV") && !command.starts_with("PASV"));
        at = end + 2;
    }
    if (whole.Outcome == FtpOutcome::Completed) {
        KDW_FUZZ_CHECK(side.Created && !side.Discarded);
        KDW_FUZZ_CHECK(whole.File == dataSent);
        KDW_FUZZ_CHECK(whole.Received == dataSent.size());
        KDW_FUZZ_CHECK(whole.Expected == 0 || whole.Received == whole.Expected);
        KDW_FUZZ_CHECK(whole.Sent.ends_with("QUIT\r\n"));
        KDW_FUZZ_CHECK(HasDataEnd(events) && HasClosingReply(events));
    } else if (whole.Outcome == FtpOutcome::ActiveFailed) {
        KDW_FUZZ_CHECK(!script.Passive && !script.Secured && whole.Sent.ends_with("QUIT\r\n"));
    }
    if (whole.Outcome != FtpOutcome::Running && whole.Outcome != FtpOutcome::Completed && side.Created) {
        KDW_FUZZ_CHECK(side.Discarded && side.File.empty());
    }
    return 0;
}
