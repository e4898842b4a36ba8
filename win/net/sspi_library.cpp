// Binding secur32.dll and crypt32.dll from the system folder.
#include "win/net/sspi_library.h"

#include "win/module/system_library.h"

namespace kdw {

namespace {

// Fills one table of security functions on the first call of SspiLibrary and returns that same
// table from then on. Bind takes the function type from the variable it assigns, so a lookup by
// name needs no cast at the call.
template <typename F>
void Bind(HMODULE module, const char* name, F& function) {
    function = BoundFunction<F>(module, name);
}

TSspiLibrary Load() {
    TSspiLibrary api;
    INIT_SECURITY_INTERFACE_A init = nullptr;
    Bind(LoadSystemLibrary("secur32.dll"), SECURITY_ENTRYPOINT_ANSIA, init);
    // The entry point returns a table of the SSPI functions, so they need no binding by name.
    if (init) api.Sspi = init();
    const HMODULE crypt32 = LoadSystemLibrary("crypt32.dll");
    Bind(crypt32, "CertFreeCertificateContext", api.FreeCertificateContext);
    Bind(crypt32, "CertGetCertificateChain", api.GetCertificateChain);
    Bind(crypt32, "CertVerifyCertificateChainPolicy", api.VerifyCertificateChainPolicy);
    Bind(crypt32, "CertFreeCertificateChain", api.FreeCertificateChain);
    Bind(crypt32, "CryptEncodeObjectEx", api.EncodeObjectEx);
    return api;
}

}  // namespace

const TSspiLibrary& SspiLibrary() {
    static const TSspiLibrary api = Load();
    return api;
}

}  // namespace kdw
