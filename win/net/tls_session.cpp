// The Schannel rounds of a TLS client: handshake, records with their cut and extra bytes, the
// server's identity, close_notify.
#include "win/net/tls_session.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "common/format.h"
#include "net/net_address.h"
#include "net/tls_messages.h"
#include "win/crypto/bcrypt_library.h"
#include "win/net/sspi_library.h"

namespace kdw {

namespace {

// Every InitializeSecurityContextA call here passes the same flags. ALLOCATE_MEMORY makes Schannel
// allocate the output tokens, which is why TakeToken must free them; EXTENDED_ERROR lets a failed
// round still produce an alert for the server.
constexpr ULONG kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                ISC_REQ_EXTENDED_ERROR | ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;
// TLS record content types: change_cipher_spec, alert, handshake, application_data. A server
// whose first byte is none of them does not speak TLS.
bool StartsATlsRecord(uint8_t first) { return first >= 0x14 && first <= 0x17; }
constexpr uint8_t kAlertRecord = 0x15;

// Statuses are signed and errors are negative, so the cast gives the usual eight digits:
// SEC_E_INCOMPLETE_MESSAGE becomes "80090318".
std::string HexStatus(SECURITY_STATUS status) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(status));
    return text;
}

std::string ProtocolName(DWORD protocol) {
    if (protocol & SP_PROT_TLS1_3_CLIENT) return "TLS 1.3";
    if (protocol & SP_PROT_TLS1_2_CLIENT) return "TLS 1.2";
    return "TLS";
}

}  // namespace

// Owns one credentials handle. The handle is freed only if `acquired` was set, so an object whose
// acquisition failed can be destroyed without passing Schannel a handle it never gave out.
struct TTlsCredentials {
    const TSspiLibrary& api = SspiLibrary();
    CredHandle handle{};
    bool acquired = false;

    ~TTlsCredentials() {
        if (acquired) api.Sspi->FreeCredentialsHandle(&handle);
    }
};

struct TTlsSession::Handles {
    const TSspiLibrary& api = SspiLibrary();
    // Freed after the context (members go after the destructor's body), and only by the last
    // session that shares them.
    std::shared_ptr<TTlsCredentials> shared;
    // A plain copy of shared->handle, filled in by Start. It is never freed here, since
    // TTlsCredentials owns the handle, and it stays valid because `shared` keeps that owner alive.
    CredHandle credentials{};
    CtxtHandle context{};
    bool haveContext = false;
    // All zero until HandshakeDone fills it; Encrypt relies on it and therefore refuses to run
    // before the state is Open.
    SecPkgContext_StreamSizes sizes{};

    ~Handles() {
        if (haveContext) api.Sspi->DeleteSecurityContext(&context);
    }
    // The output token of a call, appended to `to` and freed.
    void TakeToken(SecBuffer& token, std::vector<uint8_t>& to) const {
        // A null buffer means the call produced nothing to send. The pointer is reset after the
        // free, so taking the same token twice neither repeats the bytes nor frees them again.
        if (!token.pvBuffer) return;
        const auto* bytes = static_cast<const uint8_t*>(token.pvBuffer);
        to.insert(to.end(), bytes, bytes + token.cbBuffer);
        api.Sspi->FreeContextBuffer(token.pvBuffer);
        token.pvBuffer = nullptr;
    }
};

TTlsSession::TTlsSession(TTlsTrust trust, std::string serverName, std::shared_ptr<TTlsCredentials> credentials)
    : trust_(std::move(trust)), serverName_(std::move(serverName)), handles_(std::make_unique<Handles>()) {
    handles_->shared = std::move(credentials);
}

std::shared_ptr<TTlsCredentials> TTlsSession::Credentials() const {
    // Null before Start has acquired anything and after a failed acquisition. A later session
    // given that null simply acquires its own credentials.
    return handles_->shared && handles_->shared->acquired ? handles_->shared : nullptr;
}

// Defined here because the header only declares Handles, and unique_ptr needs the complete type to
// delete it.
TTlsSession::~TTlsSession() = default;

// The name the handshake carries for the server (SNI); none for an address in digits.
char* TTlsSession::TargetName() {
    return IsDottedAddress(serverName_) || serverName_.empty() ? nullptr : serverName_.data();
}

void TTlsSession::Fail(std::string line) {
    // The first failure is kept: a later one neither replaces the log line nor changes the state.
    // Failed is final, as no method leaves it.
    if (state_ == TTlsState::Failed) return;
    state_ = TTlsState::Failed;
    failure_ = std::move(line);
    incoming_.clear();
}

std::vector<uint8_t> TTlsSession::Start() {
    Handles& h = *handles_;
    std::vector<uint8_t> hello;
    // Checked before anything else, since the calls below go through function pointers that are
    // null when a library did not load.
    if (!h.api.Loaded()) {
        Fail(kTlsUnavailableLogText);
        return hello;
    }
    SECURITY_STATUS status = SEC_E_OK;
    // Credentials handed to the constructor are reused as they are; sharing the handle is what
    // makes resumption possible. Otherwise a new set is acquired, and Credentials() can pass it on
    // to another session.
    if (!h.shared || !h.shared->acquired) {
        h.shared = std::make_shared<TTlsCredentials>();
        // The identity is checked here, against the trust rule, not by Schannel's defaults; no
        // client certificate is offered.
        SCHANNEL_CRED credentials{};
        credentials.dwVersion = SCHANNEL_CRED_VERSION;
        credentials.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT | SP_PROT_TLS1_3_CLIENT;
        credentials.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
        status = h.api.Sspi->AcquireCredentialsHandleA(nullptr, const_cast<char*>(UNISP_NAME_A), SECPKG_CRED_OUTBOUND,
                                                       nullptr, &credentials, nullptr, nullptr, &h.shared->handle,
                                                       nullptr);
        if (status != SEC_E_OK) {
            Fail(Format(kTlsHandshakeFailedLogText, {HexStatus(status)}));
            return hello;
        }
        // Set only after success, as the destructor of TTlsCredentials frees the handle on the
        // strength of this flag.
        h.shared->acquired = true;
    }
    h.credentials = h.shared->handle;
    SecBuffer token{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc output{SECBUFFER_VERSION, 1, &token};
    ULONG attributes = 0;
    // The first round has no context and no input: Schannel creates the context in h.context and
    // puts the client's opening message in the token. Later rounds pass that context back in.
    status = h.api.Sspi->InitializeSecurityContextA(&h.credentials, nullptr, TargetName(), kContextFlags, 0, 0, nullptr, 0,
                                                    &h.context, &output, &attributes, nullptr);
    // Taken before the status is checked, so a token is freed on the failure path too.
    h.TakeToken(token, hello);
    // The server has not answered yet, so "continue" is the one result that fits; even SEC_E_OK
    // counts as a failure here.
    if (status != SEC_I_CONTINUE_NEEDED) {
        Fail(Format(kTlsHandshakeFailedLogText, {HexStatus(status)}));
        return {};
    }
    // From here on the destructor deletes the context. A failed first round leaves the flag false,
    // as there is nothing to delete.
    h.haveContext = true;
    return hello;
}

TTlsOutput TTlsSession::Received(std::span<const uint8_t> bytes) {
    TTlsOutput out;
    if (state_ == TTlsState::Failed || state_ == TTlsState::Closed) return out;
    // Looks only at the first byte of an empty buffer, where a record must begin; later pieces may
    // start in the middle of one. A plain greeting such as "220 ..." starts with '2' (0x32), above
    // 0x17, and fails at once instead of waiting for a record that never completes.
    if (state_ == TTlsState::Handshake && incoming_.empty() && !bytes.empty() && !StartsATlsRecord(bytes[0])) {
        Fail(kTlsPlainServerLogText);
        return out;
    }
    incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
    // Two separate tests, not an else: the handshake may end inside these bytes with the first
    // application records behind it, and those are then decrypted in the same call.
    if (state_ == TTlsState::Handshake) Handshake(out);
    if (state_ == TTlsState::Open) DecryptAll(out);
    return out;
}

void TTlsSession::Handshake(TTlsOutput& out) {
    Handles& h = *handles_;
    while (state_ == TTlsState::Handshake && !incoming_.empty()) {
        // The first buffer points straight into incoming_, which must not change before the call
        // returns. Schannel uses the second, empty one to report unused bytes at the end: with 900
        // bytes in and 100 marked as extra, the first 800 are erased below and 100 stay for the
        // next round.
        SecBuffer input[2] = {{static_cast<ULONG>(incoming_.size()), SECBUFFER_TOKEN, incoming_.data()},
                              {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc inputDesc{SECBUFFER_VERSION, 2, input};
        SecBuffer token{0, SECBUFFER_TOKEN, nullptr};
        SecBufferDesc outputDesc{SECBUFFER_VERSION, 1, &token};
        ULONG attributes = 0;
        const SECURITY_STATUS status =
            h.api.Sspi->InitializeSecurityContextA(&h.credentials, &h.context, TargetName(), kContextFlags, 0, 0, &inputDesc,
                                                   0, nullptr, &outputDesc, &attributes, nullptr);
        // incoming_ is left whole, so the next Received appends to it and offers Schannel the same
        // bytes again with the rest.
        if (status == SEC_E_INCOMPLETE_MESSAGE) return;  // the rest of the server's flight is on its way
        // A failure may come with an alert for the server.
        h.TakeToken(token, out.ToServer);
        if (status != SEC_E_OK && status != SEC_I_CONTINUE_NEEDED && status != SEC_I_INCOMPLETE_CREDENTIALS) {
            Fail(Format(kTlsHandshakeFailedLogText, {HexStatus(status)}));
            return;
        }
        // What Schannel left over belongs to the next round, or is the first record.
        if (input[1].BufferType == SECBUFFER_EXTRA && input[1].cbBuffer > 0)
            incoming_.erase(incoming_.begin(), incoming_.end() - input[1].cbBuffer);
        else
            incoming_.clear();
        // Runs after incoming_ has been trimmed, so any leftover is ready for DecryptAll.
        // HandshakeDone ends in Open or Failed, and either one stops the loop.
        if (status == SEC_E_OK) HandshakeDone();
    }
}

void TTlsSession::HandshakeDone() {
    Handles& h = *handles_;
    // The trust check comes first and Open is set last, so a server that does not pass never
    // reaches a state in which Encrypt produces records.
    if (!CheckTrust()) return;
    SecPkgContext_ConnectionInfo info{};
    const SECURITY_STATUS status = h.api.Sspi->QueryContextAttributesA(&h.context, SECPKG_ATTR_STREAM_SIZES, &h.sizes);
    // Encrypt cannot lay out a record without these sizes, so their absence fails the session. The
    // connection info below only names the protocol in the log line, so a failed query there just
    // gives "TLS".
    if (status != SEC_E_OK) {
        Fail(Format(kTlsHandshakeFailedLogText, {HexStatus(status)}));
        return;
    }
    const std::string protocol =
        h.api.Sspi->QueryContextAttributesA(&h.context, SECPKG_ATTR_CONNECTION_INFO, &info) == SEC_E_OK
            ? ProtocolName(info.dwProtocol)
            : "TLS";
    trustLine_ = trust_.Kind == TTlsTrust::tkPins ? Format(kTlsPinnedLogText, {protocol})
                                                  : Format(kTlsChainLogText, {protocol, trust_.HostName});
    state_ = TTlsState::Open;
}

namespace {

std::optional<std::vector<uint8_t>> EncodedPublicKeyInfo(const TSspiLibrary& api, const CERT_CONTEXT& certificate) {
    CERT_PUBLIC_KEY_INFO* info = &certificate.pCertInfo->SubjectPublicKeyInfo;
    DWORD size = 0;
    // The usual two calls: the first, without a buffer, asks for the size, and the second writes
    // the bytes. The size is set again afterwards because the second call reports what it really
    // wrote.
    if (!api.EncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, info, 0, nullptr, nullptr, &size) || size == 0)
        return std::nullopt;
    std::vector<uint8_t> encoded(size);
    if (!api.EncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, info, 0, nullptr, encoded.data(), &size))
        return std::nullopt;
    encoded.resize(size);
    return encoded;
}

}  // namespace

// The server's certificate against the trust rule; false (Failed) when it does not pass.
bool TTlsSession::CheckTrust() {
    Handles& h = *handles_;
    PCCERT_CONTEXT certificate = nullptr;
    // A successful query hands over a certificate reference that must be freed. Both branches
    // below therefore run on to the single FreeCertificateContext at the end; an early return
    // between them would leak it.
    if (h.api.Sspi->QueryContextAttributesA(&h.context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &certificate) != SEC_E_OK ||
        !certificate) {
        Fail(kTlsNoCertificateLogText);
        return false;
    }
    bool trusted = false;
    if (trust_.Kind == TTlsTrust::tkPins) {
        // A pin covers the whole encoded SubjectPublicKeyInfo, as crypt32 encodes it from the
        // certificate the system decoded.
        const std::optional<std::vector<uint8_t>> key = EncodedPublicKeyInfo(h.api, *certificate);
        const std::optional<std::array<uint8_t, 32>> digest = key ? Sha256Digest(*key) : std::nullopt;
        // A key that cannot be encoded or hashed leaves digest empty, which counts as no match. An
        // empty pin list matches nothing, so it trusts no server.
        trusted = digest && std::find(trust_.Pins.begin(), trust_.Pins.end(), *digest) != trust_.Pins.end();
        if (!trusted) Fail(kTlsWrongPinLogText);
    } else {
        // Starts as an error, so the server stays untrusted if the chain cannot be built or the
        // policy check cannot run. Only a completed check can set it to 0.
        DWORD error = CERT_E_UNTRUSTEDROOT;
        CERT_CHAIN_PARA chainPara{};
        chainPara.cbSize = sizeof chainPara;
        char serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
        LPSTR usages[] = {serverAuth};
        chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_OR;
        chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
        chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
        PCCERT_CHAIN_CONTEXT chain = nullptr;
        // The certificate's own store is passed as an extra source, so intermediate certificates
        // the server sent can be used to build the chain.
        if (h.api.GetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &chainPara, 0, nullptr,
                                      &chain)) {
            std::wstring host(trust_.HostName.size() + 1, L'\0');
            // The length -1 includes the terminating null in the count, which is why the buffer
            // has one more place than the name: a name of 11 ASCII characters needs 12 and n is
            // 12.
            const int n = MultiByteToWideChar(CP_ACP, 0, trust_.HostName.c_str(), -1, host.data(),
                                              static_cast<int>(host.size()));
            host.resize(n > 0 ? static_cast<size_t>(n) : 1);
            HTTPSPolicyCallbackData https{};
            https.cbStruct = sizeof https;
            https.dwAuthType = AUTHTYPE_SERVER;
            https.pwszServerName = host.data();
            CERT_CHAIN_POLICY_PARA policyPara{};
            policyPara.cbSize = sizeof policyPara;
            policyPara.pvExtraPolicyPara = &https;
            CERT_CHAIN_POLICY_STATUS policyStatus{};
            policyStatus.cbSize = sizeof policyStatus;
            // TRUE means only that the check was carried out; its verdict, including whether the
            // certificate fits the host name, is in dwError.
            if (h.api.VerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policyPara, &policyStatus))
                error = policyStatus.dwError;
            // The chain's own verdict counts as well: some implementations of the SSL policy pass
            // a chain that ends at a certificate whose issuer was never found. Only the unknown
            // revocation state is allowed, since revocation is not asked for.
            constexpr DWORD kAllowed = CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
            // For example, revocation unknown (0x40) together with a partial chain (0x10000) gives
            // 0x10040. Masking leaves 0x10000, so the chain is refused, while 0x40 alone would
            // pass.
            if (error == 0 && (chain->TrustStatus.dwErrorStatus & ~kAllowed) != 0)
                error = static_cast<DWORD>(CERT_E_CHAINING);
            h.api.FreeCertificateChain(chain);
        }
        trusted = error == 0;
        if (!trusted) Fail(Format(kTlsUntrustedChainLogText, {trust_.HostName, HexStatus(static_cast<SECURITY_STATUS>(error))}));
    }
    h.api.FreeCertificateContext(certificate);
    return trusted;
}

void TTlsSession::DecryptAll(TTlsOutput& out) {
    Handles& h = *handles_;
    while (state_ == TTlsState::Open && !incoming_.empty()) {
        // One buffer goes in with everything received. Schannel rewrites the four entries to
        // describe what it found, such as header, data, trailer and extra, in place, so the loop
        // below goes by BufferType and not by position.
        SecBuffer buffers[4] = {{static_cast<ULONG>(incoming_.size()), SECBUFFER_DATA, incoming_.data()},
                                {0, SECBUFFER_EMPTY, nullptr},
                                {0, SECBUFFER_EMPTY, nullptr},
                                {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        // The record's type is in its clear header; Schannel deciphers in place.
        const bool alert = incoming_[0] == kAlertRecord;
        const SECURITY_STATUS status = h.api.Sspi->DecryptMessage(&h.context, &desc, 0, nullptr);
        // Nothing is consumed: the partial record stays in incoming_ until Received adds to it.
        if (status == SEC_E_INCOMPLETE_MESSAGE) return;  // a record cut by the network
        // The server's close_notify. Wine's Schannel takes a TLS 1.2 alert record without a
        // word (SEC_E_OK, no data): an alert after the handshake ends the connection either way.
        const bool emptyAlert = status == SEC_E_OK && alert && !std::any_of(std::begin(buffers), std::end(buffers),
            [](const SecBuffer& b) { return b.BufferType == SECBUFFER_DATA && b.cbBuffer > 0; });
        // Whatever follows the closing alert is dropped, while text decrypted from earlier records
        // in this call remains in out.Plain.
        if (status == SEC_I_CONTEXT_EXPIRED || emptyAlert) {
            state_ = TTlsState::Closed;
            incoming_.clear();
            return;
        }
        if (status != SEC_E_OK && status != SEC_I_RENEGOTIATE) {
            Fail(Format(kTlsBrokenLogText, {HexStatus(status)}));
            return;
        }
        // Collected in a separate vector because the buffers still point into incoming_, which may
        // only be replaced once the loop has copied from it.
        std::vector<uint8_t> extra;
        for (const SecBuffer& b : buffers) {
            const auto* bytes = static_cast<const uint8_t*>(b.pvBuffer);
            if (b.BufferType == SECBUFFER_DATA && b.cbBuffer > 0) out.Plain.insert(out.Plain.end(), bytes, bytes + b.cbBuffer);
            if (b.BufferType == SECBUFFER_EXTRA && b.cbBuffer > 0) extra.assign(bytes, bytes + b.cbBuffer);
        }
        incoming_ = std::move(extra);
        if (status == SEC_I_RENEGOTIATE) {
            // Handshake messages after the handshake (a new key, a session ticket): their rounds,
            // and the server's identity checked again when they end.
            state_ = TTlsState::Handshake;
            // If the rounds end here, the state is Open again and this loop goes on with the
            // remaining records. If more bytes are needed it stays Handshake, the loop stops, and
            // the next Received continues; until then Encrypt returns nothing.
            Handshake(out);
        }
    }
}

std::vector<uint8_t> TTlsSession::Encrypt(std::span<const uint8_t> plain) {
    std::vector<uint8_t> records;
    if (state_ != TTlsState::Open) return records;
    Handles& h = *handles_;
    const SecPkgContext_StreamSizes& sizes = h.sizes;
    for (size_t at = 0; at < plain.size();) {
        // Longer input is split: with a maximum of 16384, 40000 bytes become records of 16384,
        // 16384 and 7232. Empty input yields no record.
        const size_t count = std::min<size_t>(plain.size() - at, sizes.cbMaximumMessage);
        // Header, data and trailer lie side by side in one block, as Schannel encrypts in place
        // and fills in the space around the data.
        std::vector<uint8_t> record(sizes.cbHeader + count + sizes.cbTrailer);
        std::memcpy(record.data() + sizes.cbHeader, plain.data() + at, count);
        SecBuffer buffers[4] = {{sizes.cbHeader, SECBUFFER_STREAM_HEADER, record.data()},
                                {static_cast<ULONG>(count), SECBUFFER_DATA, record.data() + sizes.cbHeader},
                                {sizes.cbTrailer, SECBUFFER_STREAM_TRAILER, record.data() + sizes.cbHeader + count},
                                {0, SECBUFFER_EMPTY, nullptr}};
        SecBufferDesc desc{SECBUFFER_VERSION, 4, buffers};
        const SECURITY_STATUS status = h.api.Sspi->EncryptMessage(&h.context, 0, &desc, 0);
        if (status != SEC_E_OK) {
            // Records already made in this call are discarded with the failure, so the caller gets
            // either all of the input encrypted or nothing.
            Fail(Format(kTlsBrokenLogText, {HexStatus(status)}));
            return {};
        }
        // The sizes are read back from the buffers because the trailer may turn out shorter than
        // the space reserved for it; copying the whole block would send stray bytes after the
        // record. The records must be sent in this order, since TLS numbers them implicitly.
        records.insert(records.end(), record.begin(),
                       record.begin() + buffers[0].cbBuffer + buffers[1].cbBuffer + buffers[2].cbBuffer);
        at += count;
    }
    return records;
}

std::vector<uint8_t> TTlsSession::Shutdown() {
    std::vector<uint8_t> alert;
    if ((state_ != TTlsState::Open && state_ != TTlsState::Closed) || shutdownSent_) return alert;
    Handles& h = *handles_;
    // Set even if no alert can be made below. From here on Encrypt returns nothing and Received
    // ignores what the server still sends.
    state_ = TTlsState::Closed;
    shutdownSent_ = true;
    DWORD type = SCHANNEL_SHUTDOWN;
    SecBuffer control{sizeof type, SECBUFFER_TOKEN, &type};
    SecBufferDesc controlDesc{SECBUFFER_VERSION, 1, &control};
    // This only tells Schannel that the connection is to end; the alert itself comes out as the
    // token of the InitializeSecurityContextA call that follows.
    if (h.api.Sspi->ApplyControlToken(&h.context, &controlDesc) != SEC_E_OK) return alert;
    SecBuffer token{0, SECBUFFER_TOKEN, nullptr};
    SecBufferDesc output{SECBUFFER_VERSION, 1, &token};
    ULONG attributes = 0;
    h.api.Sspi->InitializeSecurityContextA(&h.credentials, &h.context, TargetName(), kContextFlags, 0, 0, nullptr, 0, nullptr,
                                           &output, &attributes, nullptr);
    // The token, not the status of the call, decides the result: without one, the alert stays
    // empty.
    h.TakeToken(token, alert);
    return alert;
}

}  // namespace kdw
