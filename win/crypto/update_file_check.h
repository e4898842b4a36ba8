// Checks a downloaded update against the vendor's signature with the system's own
// cryptography (CNG, bcrypt.dll, bound when a check runs).
#pragma once

#include <windows.h>

#include <string>

#include "update/update_signature.h"

namespace kdw {

// True only when the statement of the file's SHA-256 digest, `s.Name` and `s.Version`
// (update_statement.h) carries `s.Signature` (ECDSA P-256, r then s) made with the key
// `s.PublicKey`. Everything else is false: no key, an all-zero signature, a key
// that is no point of the curve, a file that cannot be read, a system without bcrypt.dll.
// Callers check only when the configuration has a key (IsUpdateKeySet); without one, updates
// are not checked at all.
bool UpdateFileIsSigned(const std::string& path, const UpdateSignature& s);
// The same check of the file open under `file` (with read access), read from its start through
// that handle: what is checked is the file the caller holds, whatever its name meanwhile names.
bool UpdateFileIsSigned(HANDLE file, const UpdateSignature& s);

}  // namespace kdw
