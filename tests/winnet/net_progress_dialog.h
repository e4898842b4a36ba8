// A small progress dialog on the forms' progress base, used to test the connection routines the
// way the real progress dialogs use them: it starts on its first paint by posting
// WM_CONNECTNEXT, tries the servers in random order, logs into its memo and ends with 1
// (connected) or 2.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/forms/progress_form.h"
#include "win/net/net_client.h"

namespace kdw::test {

inline constexpr int kProgressMemoId = 100;

struct TNetProgressOptions {
    std::string KindName = "Test";
    std::vector<std::string> Servers;
    uint16_t Port = 0;
    int TimeOut = 20;
    std::string FailureMessage = "Test failure message";
};

class TNetProgressDialog : public TProgressForm {
public:
    explicit TNetProgressDialog(TNetProgressOptions options);

    // What the dialog saw, kept after it closed.
    const std::vector<std::string>& LogLines() const { return logLines_; }
    const std::vector<std::string>& AttemptedAddresses() const { return attempted_; }
    const std::vector<int>& ConnectErrors() const { return connectErrors_; }
    bool WasConnected() const { return connected_; }
    int Attempts() const { return attempt_; }

private:
    void CreateControls() override;
    bool Command(int id, int code) override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void Destroy() override;
    void CreateClient();
    void ConnectNext();

    TNetProgressOptions options_;
    std::unique_ptr<TKDGNetClient> client_;
    bool painted_ = false;
    bool connected_ = false;
    int attempt_ = 0;
    std::vector<std::string> logLines_;
    std::vector<std::string> attempted_;
    std::vector<int> connectErrors_;
};

}  // namespace kdw::test
