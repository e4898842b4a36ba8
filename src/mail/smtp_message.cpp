// Composition of the mail text.
#include "mail/smtp_message.h"

#include "common/format.h"
#include "common/kdw_error.h"
#include "common/text.h"
#include "mail/smtp_texts.h"

namespace kdw {

namespace {

std::string AddressLine(const char* field, const std::string& name, const std::string& address) {
    return name.empty() ? Format("%s: %s", {std::string(field), address})
                        : Format("%s: %s <%s>", {std::string(field), name, address});
}

// A body text as the lines it holds (an empty text is one empty line). Sent as it is, a break
// inside a text would start a line that escapes the full stop doubling, and a line that is only
// "." would end the mail there and let the rest be read as commands.
std::vector<std::string> BodyLines(const std::string& text) {
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty()) lines.emplace_back();
    return lines;
}

}  // namespace

std::vector<std::string> ComposeMessageLines(const SmtpMessage& message) {
    std::vector<std::string> lines;
    lines.reserve(message.BodyText.size() + 6);
    lines.push_back(AddressLine("From", message.FromName, message.FromAddress));
    lines.push_back(AddressLine("To", message.ToName, message.ToAddress));
    if (!message.Subject.empty()) lines.push_back("Subject: " + message.Subject);
    lines.emplace_back(mail_text::kContentType);
    lines.emplace_back();
    for (const std::string& text : message.BodyText)
        for (const std::string& line : BodyLines(text)) lines.push_back(line.starts_with('.') ? "." + line : line);
    lines.emplace_back("\r\n.");
    return lines;
}

std::string MessageBlock(const SmtpMessage& message) {
    std::string block;
    for (const std::string& line : ComposeMessageLines(message)) {
        block += line;
        block += "\r\n";
    }
    return block;
}

void CheckSingleLineFields(const SmtpMessage& message) {
    const std::pair<const char*, const std::string*> fields[] = {
        {"FromName", &message.FromName}, {"FromAddress", &message.FromAddress}, {"ToName", &message.ToName},
        {"ToAddress", &message.ToAddress}, {"Subject", &message.Subject}};
    for (const auto& [name, value] : fields)
        if (value->find_first_of("\r\n") != std::string::npos)
            throw EKDWError(Format(mail_text::kPropertyRequired, {std::string(name)}));
}

}  // namespace kdw
