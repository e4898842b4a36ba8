// The system libraries a secured connection binds at run time, from the system folder only:
// Schannel through secur32.dll's security function table, and the certificate functions of
// crypt32.dll. The DLL still loads where they are missing; TLS then fails with a clear line.
#pragma once

#define SECURITY_WIN32
#include <windows.h>
#include <wincrypt.h>
#include <schannel.h>
#include <security.h>

namespace kdw {

struct TSspiLibrary {
    PSecurityFunctionTableA Sspi = nullptr;
    decltype(&CertFreeCertificateContext) FreeCertificateContext = nullptr;
    decltype(&CertGetCertificateChain) GetCertificateChain = nullptr;
    decltype(&CertVerifyCertificateChainPolicy) VerifyCertificateChainPolicy = nullptr;
    decltype(&CertFreeCertificateChain) FreeCertificateChain = nullptr;
    decltype(&CryptEncodeObjectEx) EncodeObjectEx = nullptr;

    bool Loaded() const {
        return Sspi && FreeCertificateContext && GetCertificateChain && VerifyCertificateChainPolicy &&
               FreeCertificateChain && EncodeObjectEx;
    }
};

// Loaded once, on first use, and kept for the life of the process.
const TSspiLibrary& SspiLibrary();

}  // namespace kdw
