// The download benchmark's own build of the DLL reads the data connection 256 bytes per
// notification, to set against the shipped reads of up to 64 KB. It is never shipped.
#include "win/forms/ftp_form.h"

namespace kdw {

size_t FtpDataReadPiece() { return 256; }

}  // namespace kdw
