// FlowPrompts answered from a script: the answers to the questions in order, the servers played
// against the exchanges, and every prompt written down as one line for the tables to compare.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "flows/flow_prompts.h"

namespace kdw::test {

class ScriptedPrompts : public FlowPrompts {
public:
    std::deque<bool> answers;  // a question beyond them is answered No and noted
    std::function<void(OrderExchange&)> orderServer = [](OrderExchange& x) { x.GiveUp({}); };
    std::function<void(VersionExchange&)> versionServer = [](VersionExchange& x) { x.GiveUp({}); };
    std::optional<std::string> copyPath;
    bool mailSent = true;
    bool downloaded = true;
    std::vector<std::string> calls;
    std::vector<std::vector<std::string>> mails;

    bool Ask(const std::string& question) override {
        calls.push_back("ask " + question);
        if (answers.empty()) {
            calls.push_back("UNSCRIPTED QUESTION");
            return false;
        }
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void Warn(const std::string& text) override { calls.push_back("warn " + text); }
    void RunOrderExchange(OrderExchange& exchange) override {
        calls.push_back("order window");
        orderServer(exchange);
    }
    void RunVersionExchange(VersionExchange& exchange) override {
        calls.push_back("version window");
        versionServer(exchange);
    }
    void ShowErrorReport(const TErrorReport& report) override { calls.push_back("error report " + report.Problem); }
    bool PrintOrderForm() override {
        calls.push_back("print");
        return true;
    }
    std::optional<std::string> ChooseReceiptCopy() override {
        calls.push_back("save dialog");
        return copyPath;
    }
    bool SendMail(const std::vector<std::string>& bodyLines) override {
        calls.push_back("mail");
        mails.push_back(bodyLines);
        return mailSent;
    }
    bool Download(const UpdateDownload& d) override {
        calls.push_back("download " + d.Url + " " + d.UserName + " " + d.Password);
        lastDownload = d;
        return downloaded;
    }
    std::string LocalDateTime() override { return "12/17/2026 10:00:00"; }

    std::optional<UpdateDownload> lastDownload;
};

// An order server that takes the connection and sends `replies`, then does `after` (nothing
// when empty), as the window would pass them in.
template <class Exchange>
std::function<void(Exchange&)> Serving(std::vector<std::vector<uint8_t>> replies,
                                       std::function<void(Exchange&)> after = nullptr) {
    return [replies, after](Exchange& x) {
        x.Connected("10.0.0.5", 1);
        for (const auto& reply : replies) x.Received(reply);
        if (after) after(x);
        x.TakeOutput();
    };
}

}  // namespace kdw::test
