// The test progress dialog: an in-memory dialog template with a log memo and a Cancel button.
#include "net_progress_dialog.h"

#include <cstring>

#include "common/format.h"
#include "common/text.h"
#include "core/library_version.h"
#include "win/net/application_errors.h"
#include "win/net/connection_routines.h"
#include "net/net_address.h"

namespace kdw::test {

namespace {

// Builds a DLGTEMPLATE with a read-only multi-line edit and a Cancel button.
class DialogTemplate {
public:
    DialogTemplate() {
        DLGTEMPLATE dlg{};
        dlg.style = DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
        dlg.cdit = 2;
        dlg.cx = 240;
        dlg.cy = 140;
        Append(&dlg, sizeof dlg);
        Word(0);  // no menu
        Word(0);  // standard dialog class
        Word(0);  // empty title: the caption is set when the dialog starts
        Word(8);
        Text(L"MS Shell Dlg");
        Item(ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_CHILD | WS_VISIBLE, 6, 6,
             228, 106, kProgressMemoId, 0x0081);
        Item(BS_PUSHBUTTON | WS_TABSTOP | WS_CHILD | WS_VISIBLE, 184, 118, 50, 14, IDCANCEL, 0x0080, L"&Cancel");
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(bytes_.data()); }

private:
    void Append(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void Word(WORD w) { Append(&w, sizeof w); }
    void Text(const wchar_t* text) { Append(text, (std::wcslen(text) + 1) * sizeof(wchar_t)); }
    void Align(size_t to) {
        while (bytes_.size() % to) bytes_.push_back(0);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom, const wchar_t* title = L"") {
        Align(4);
        DLGITEMTEMPLATE item{};
        item.style = style;
        item.x = x;
        item.y = y;
        item.cx = cx;
        item.cy = cy;
        item.id = id;
        Append(&item, sizeof item);
        Word(0xFFFF);
        Word(atom);
        Text(title);
        Word(0);  // no creation data
    }
    std::vector<uint8_t> bytes_;
};

}  // namespace

TNetProgressDialog::TNetProgressDialog(TNetProgressOptions options) : options_(std::move(options)) {
    currentHeader_.fill(0xAA);
}

TNetProgressDialog::~TNetProgressDialog() = default;

INT_PTR TNetProgressDialog::ShowModal(HWND owner) {
    static const DialogTemplate dialogTemplate;
    return DialogBoxIndirectParamA(GetModuleHandleA(nullptr), dialogTemplate.Get(), owner, DialogProc,
                                   reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK TNetProgressDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        reinterpret_cast<TNetProgressDialog*>(lParam)->form_ = window;
    }
    auto* self = reinterpret_cast<TNetProgressDialog*>(GetWindowLongPtrA(window, DWLP_USER));
    return self ? self->Handle(message, wParam, lParam) : FALSE;
}

void TNetProgressDialog::CreateClient() {
    client_ = std::make_unique<TKDGNetClient>();
    client_->OnInfo = [this](TSockCtrl& sender, TSockInfo info, TSocketBase*) {
        if (info == siLookup && !IsDottedAddress(sender.Address())) LogLine(memo_, lkInfo, "DNS Lookup: Resolving Domain Name");
        if (info == siConnecting) attempted_.push_back(sender.Address());
    };
    client_->OnConnect = [this](TSockCtrl&, TSocketBase* socket) {
        if (socket->LastError() != 0) connectErrors_.push_back(socket->LastError());
        if (HandleConnect(form_, memo_, *client_, options_.KindName, currentHeader_, connected_, attempt_,
                          options_.Servers)) {
            client_->Close();
            EndDialog(form_, IDOK);
        }
    };
    // Like the real dialogs, a reader is attached: closing lets it take what is waiting.
    client_->OnRead = [](TSockCtrl&, TSocketBase* socket) {
        char buffer[256];
        while (socket->Receive(buffer, sizeof buffer) > 0) {
        }
    };
    client_->OnTimeOut = [this](TSockCtrl& sender, TSocketBase*) {
        if (IsDottedAddress(sender.Address()) || connected_)
            HandleTimeOut(form_, memo_, *client_, options_.FailureMessage, options_.Servers);
    };
    client_->OnDisconnect = [this](TSockCtrl&, TSocketBase*) {
        LogLine(memo_, lkInfo,
                Format("Disconnected from %s Server #%d", {options_.KindName, static_cast<long long>(attempt_)}));
        EndDialog(form_, IDCANCEL);
    };
}

void TNetProgressDialog::ConnectNext() {
    try {
        ConnectNextServer(form_, memo_, *client_, options_.KindName, attempt_, options_.TimeOut, options_.Port,
                          options_.Servers);
    } catch (...) {
        // Not caught by the routine: the application's error box shows it, the form stays.
        HandleApplicationException(client_.get());
    }
}

INT_PTR TNetProgressDialog::Handle(UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            memo_ = GetDlgItem(form_, kProgressMemoId);
            SetWindowTextA(form_, WizardCaption().c_str());
            CreateClient();
            return TRUE;
        case WM_PAINT:
            if (!painted_) {
                painted_ = true;
                connected_ = false;
                attempt_ = 0;
                PostMessageA(form_, WM_CONNECTNEXT, 0, 0);
            }
            return FALSE;
        case WM_CONNECTNEXT:
            ConnectNext();
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wParam) == IDCANCEL) {
                client_->SetCancelled(true);
                EndDialog(form_, IDCANCEL);
                return TRUE;
            }
            return FALSE;
        case WM_DESTROY: {
            const int length = GetWindowTextLengthA(memo_);
            std::string text(static_cast<size_t>(length) + 1, '\0');
            GetWindowTextA(memo_, text.data(), length + 1);
            text.resize(static_cast<size_t>(length));
            logLines_ = SplitLines(text);
            client_.reset();
            return FALSE;
        }
        default:
            return FALSE;
    }
}

}  // namespace kdw::test
