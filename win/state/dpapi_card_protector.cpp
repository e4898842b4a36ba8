// CryptProtectData / CryptUnprotectData for the card fields, never with a user interface.
#include "win/state/dpapi_card_protector.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>

#include "common/kdw_error.h"
#include "win/files/win_error_text.h"

namespace kdw {

namespace {

DATA_BLOB blobOf(const std::vector<uint8_t>& bytes) {
    // The blob borrows the vector's memory, so the vector must outlive the call. The cast is
    // needed because DATA_BLOB has no const pointer; the data is only read.
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), const_cast<BYTE*>(bytes.data())};
}

DATA_BLOB entropy() {
    // The length leaves out the terminating null. Sealing and opening must use the same bytes: if
    // the constant changes, fields sealed earlier can no longer be opened.
    return DATA_BLOB{static_cast<DWORD>(std::strlen(kCardProtectionEntropy)),
                     reinterpret_cast<BYTE*>(const_cast<char*>(kCardProtectionEntropy))};
}

// Copies the system's buffer out and wipes it before it goes back: it may hold card data.
std::vector<uint8_t> takeBlob(DATA_BLOB& out) {
    std::vector<uint8_t> bytes(out.pbData, out.pbData + out.cbData);
    // Unlike a plain memset, this wipe is not optimised away although the buffer is freed right
    // after.
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return bytes;
}

}  // namespace

std::vector<uint8_t> DpapiCardProtector::Protect(const std::vector<uint8_t>& plain) {
    DATA_BLOB in = blobOf(plain), extra = entropy(), out{};
    // The description is stored with the sealed data and is not secret. With the user interface
    // forbidden, a case that would need a prompt fails and raises the error.
    if (!CryptProtectData(&in, L"Card details", &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw EKDWError("The card details cannot be sealed for the current user (" + WinErrorText(GetLastError()) +
                        ")");
    return takeBlob(out);
}

std::vector<uint8_t> DpapiCardProtector::Unprotect(const std::vector<uint8_t>& blob) {
    DATA_BLOB in = blobOf(blob), extra = entropy(), out{};
    // No description is requested, so the output blob is the only buffer to free.
    if (!CryptUnprotectData(&in, nullptr, &extra, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw EKDWError("The card details cannot be opened for the current user (" + WinErrorText(GetLastError()) +
                        ")");
    return takeBlob(out);
}

}  // namespace kdw
