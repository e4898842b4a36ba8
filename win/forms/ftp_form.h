// TFTPForm: the small modal window in which one file is downloaded by FTP: the control dialogue
// over the net client, the file over an active-mode data connection that the net server accepts
// on a free port (a fresh start in passive mode when it does not come) or a passive-mode one to
// the server, a log, a progress gauge with byte counts and rate, and Cancel at any time. A
// secured download upgrades the control connection after AUTH TLS and secures each passive data
// connection with its own TLS client that trusts the server by the same rule.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ftp/ftp_dialogue.h"
#include "ftp/ftp_url.h"
#include "win/forms/ftp_download.h"
#include "win/forms/ftp_local_file.h"
#include "win/forms/ftp_passive_data.h"
#include "win/forms/progress_form.h"
#include "win/net/net_server.h"
#include "win/net/server_connection.h"
#include "win/ui/form_building.h"
#include "win/ui/kdw_gauge.h"

namespace kdw {

// How the data connection is read (ftp_read_piece.cpp): bytes per receive call, how many a read
// notification takes at most before the window gets its turn again, and the receive buffer the
// data connection asks the system for (0: the system's own size).
struct FtpDataReads {
    size_t Piece;
    size_t PerNotification;
    size_t ReceiveBuffer;
};
FtpDataReads FtpDataReadSizes();

class TFTPForm : public TProgressForm, public FtpTransferSide, private ServerConnectionUser {
public:
    static constexpr int kMemoId = 100;  // the log, as in the other progress windows
    static constexpr int kFrameId = 101;  // group box "DOWNLOADING", bold maroon caption
    static constexpr int kGaugeId = 102;
    static constexpr UINT_PTR kProgressTimer = 1;
    static constexpr UINT kProgressMillis = 250;

    // `localPath` is where the file ends up (the program's directory and the URL's file name).
    TFTPForm(const FtpDownloadArgs& args, FtpUrl url, std::string localPath);
    ~TFTPForm() override;

    // The form's end: IDOK (1) when the whole file is in place, IDCANCEL (2) when the user
    // cancelled, no connection was made or the server closed it, IDABORT (3) when the server
    // answered with an error or the file could not be received, written or verified.
    // ShowModal gives it.

    void GiveUp(std::string_view message) override;

private:
    void CreateControls() override;
    void FormShow() override;
    bool Command(int id, int code) override;
    bool Message(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void Destroy() override;

    // FtpTransferSide: the data listener and the local file, for the dialogue.
    DataAddress OpenDataListener() override;
    void ConnectData(uint16_t port) override;
    void CreateLocalFile() override;
    void WriteLocalFile(std::span<const uint8_t> bytes) override;
    void DiscardLocalFile() override;

    // ServerConnectionUser: the control connection.
    void ConnectionMade() override;
    void BytesReceived(std::span<const uint8_t> bytes) override;
    void ConnectionLost() override;
    bool ExchangeTimedOut() override;
    void TlsStarted() override;

    TTlsTrust Trust() const;

    void CreateDataListener();
    void DataAccepted(TSocketBase* socket);
    void ReadData(TSocketBase* socket, bool drain);
    int ReceiveData(TSocketBase* socket);
    void DataClosed(TSocketBase* socket);
    void Proceed();
    void StartPassive();
    std::unique_ptr<TServerConnection> NewConnection();
    void SizeGauge();
    void ShowProgress();
    void Complete();
    void Fail(const std::string& text, int result);
    void Stop();
    void Finish(int result);

    FtpDownloadArgs args_;
    FtpUrl url_;
    FtpLocalFile file_;
    std::unique_ptr<TServerConnection> connection_;
    std::unique_ptr<TServerConnection> retired_;  // the active attempt's, ended; it may be on the stack
    std::unique_ptr<TFtpPassiveData> passiveData_;
    bool passive_ = false;
    bool tlsRequested_ = false;  // this connection was asked to start TLS
    std::unique_ptr<TKDGNetServer> server_;
    std::unique_ptr<FtpDialogue> dialogue_;
    TKDWGauge gauge_;
    BoldFont boldFont_;
    const FtpDataReads reads_ = FtpDataReadSizes();
    std::vector<uint8_t> readBuffer_;
    TSocketBase* dataSocket_ = nullptr;  // the accepted data connection
    DWORD startTicks_ = 0;
    uint64_t gaugeSize_ = 0;  // the size the gauge counts to
    int gaugeShift_ = 0;  // sizes beyond the gauge's 32 bits are shown scaled down
    bool finished_ = false;
    bool timerRunning_ = false;
};

}  // namespace kdw
