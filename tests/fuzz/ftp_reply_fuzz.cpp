// Fuzzes the download dialogue: control-connection replies (including the size in the transfer
// announcement) cut into pieces, with data-connection bytes and closes in between. The input is
// the control text with events after the escape byte 0xFF: "D" and a count byte, then that many
// data bytes; "E" the data connection ends; "C" the control connection closes; "W" the next
// disk write fails. Cutting the control text differently may change nothing; a completed
// download saw the data connection end and the server's closing reply, wrote every data byte
// and exactly the announced size (when one was announced); a download that ended any other way
// leaves no file behind.
#include <cstddef>
#include <cstdint>
#include <string>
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
using Event = std::variant<ControlBytes, DataBytes, DataEnd, ControlClose, FailNextWrite>;

std::vector<Event> ParseScript(fuzz::InputReader& in) {
    std::vector<Event> events;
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
        default: break;
        }
        in = tail;
    }
    return events;
}

// The disk and the data listener, in memory.
class MemorySide : public FtpTransferSide {
public:
    DataAddress OpenDataListener() override { return {"127.0.0.1", 20021}; }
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
};

struct Result {
    FtpOutcome Outcome;
    std::string Sent;
    std::string Failure;
    std::vector<std::string> Log;
    std::vector<uint8_t> File;
    uint64_t Expected;
    uint64_t Received;
    bool operator==(const Result&) const = default;
};

Result Download(const std::vector<Event>& events, uint32_t seed, bool cutControlText, std::vector<uint8_t>& dataSent,
                MemorySide& side) {
    FtpDownloadRequest request{"anonymous", "guest@client.example", "/pub/update/SETUP.EXE", "SETUP.EXE", "", 1};
    FtpDialogue dialogue(request, side);
    Result r{};
    for (const Event& event : events) {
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
        } else {
            side.FailWrite = true;
        }
        r.Sent += dialogue.TakeOutput();
        for (std::string& line : dialogue.TakeLog()) r.Log.push_back(std::move(line));
    }
    r.Outcome = dialogue.Outcome();
    r.Failure = dialogue.FailureText();
    r.File = side.File;
    r.Expected = dialogue.BytesExpected();
    r.Received = dialogue.BytesReceived();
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
    const std::vector<Event> events = ParseScript(in);

    std::vector<uint8_t> dataSent;
    MemorySide side;
    const Result whole = Download(events, seed, false, dataSent, side);
    std::vector<uint8_t> unused;
    MemorySide otherSide;
    KDW_FUZZ_CHECK(Download(events, seed, true, unused, otherSide) == whole);

    for (size_t at = 0; at < whole.Sent.size();) {
        const size_t end = whole.Sent.find("\r\n", at);
        KDW_FUZZ_CHECK(end != std::string::npos && end - at <= kFtpMaxCommand);
        at = end + 2;
    }
    if (whole.Outcome == FtpOutcome::Completed) {
        KDW_FUZZ_CHECK(side.Created && !side.Discarded);
        KDW_FUZZ_CHECK(whole.File == dataSent);
        KDW_FUZZ_CHECK(whole.Received == dataSent.size());
        KDW_FUZZ_CHECK(whole.Expected == 0 || whole.Received == whole.Expected);
        KDW_FUZZ_CHECK(whole.Sent.ends_with("QUIT\r\n"));
        KDW_FUZZ_CHECK(HasDataEnd(events) && HasClosingReply(events));
    } else if (whole.Outcome != FtpOutcome::Running && side.Created) {
        KDW_FUZZ_CHECK(side.Discarded && side.File.empty());
    }
    return 0;
}
