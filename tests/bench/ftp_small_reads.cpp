// The download benchmark's own build of the DLL reads the data connection 256 bytes per
// notification with the system's receive buffer, to set against the shipped reads. It is never
// shipped.
#include "win/forms/ftp_form.h"

namespace kdw {

FtpDataReads FtpDataReadSizes() { return {256, 256, 0}; }

}  // namespace kdw
