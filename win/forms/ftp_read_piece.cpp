// How much of the data connection one read notification takes in the shipped library. It is
// alone in its file, so a program that links its own definition (the download benchmark's
// build of the DLL) takes that one instead from the library archive.
#include "win/forms/ftp_form.h"

namespace kdw {

size_t FtpDataReadPiece() { return 256; }

}  // namespace kdw
