// Setting up the TLS server context over OpenSSL, with messages a vendor can act on.
#include "tls_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <stdexcept>

namespace orderd {

namespace {

// OpenSSL's reason for the last failure, or the caller's when it left none.
std::string LastSslError(const std::string& fallback) {
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return fallback;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

}  // namespace

std::shared_ptr<asio::ssl::context> MakeTlsContext(const std::string& certificateFile, const std::string& keyFile) {
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION);
    // No renegotiation and no compression; a fresh key exchange per connection.
    SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    ERR_clear_error();
    if (SSL_CTX_use_certificate_chain_file(native, certificateFile.c_str()) != 1)
        throw std::runtime_error("--tls-cert " + certificateFile + ": no PEM certificate could be read (" +
                                 LastSslError("unreadable") + "); give the server's certificate file");
    if (SSL_CTX_use_PrivateKey_file(native, keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(native) != 1) {
        if (ERR_GET_REASON(ERR_peek_error()) == X509_R_KEY_VALUES_MISMATCH)
            throw std::runtime_error("--tls-key " + keyFile + " is not the key of the certificate " + certificateFile +
                                     ": give the pair that was made together");
        throw std::runtime_error("--tls-key " + keyFile + ": no PEM private key could be read (" +
                                 LastSslError("unreadable") + "); give the certificate's key, without a passphrase");
    }
    return context;
}

}  // namespace orderd
