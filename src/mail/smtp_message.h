// One plain-text mail as the mail client sends it: the envelope addresses, the minimal header
// and the body, and the checks a mail must pass before any connection is made.
#pragma once

#include <string>
#include <vector>

namespace kdw {

struct SmtpMessage {
    std::string FromName;  // optional display names
    std::string FromAddress;
    std::string ToName;
    std::string ToAddress;
    std::string Subject;
    std::vector<std::string> BodyText;
};

// The header lines, an empty line, the body and the terminating entry (CR LF and "."), ready
// to be sent one line after the other, each followed by CR LF. A body text that holds line
// breaks (CR LF, CR or LF) goes out as the lines it holds. A body line that begins with "."
// goes out with the full stop doubled, which the receiving server removes again: the recipient
// sees the body as given, and a line that is only "." does not end the mail early.
std::vector<std::string> ComposeMessageLines(const SmtpMessage& message);

// Every composed line followed by CR LF: the block sent after DATA.
std::string MessageBlock(const SmtpMessage& message);

// Raises EKDWError when a header field holds a line break, which would let the text become
// further commands or header lines: "A valid \"<name>\" is required" with the property's name.
void CheckSingleLineFields(const SmtpMessage& message);

}  // namespace kdw
