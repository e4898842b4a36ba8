// How much of the data connection one read notification takes in the shipped library: up to
// 64 KB, whatever the socket holds. (Pieces of 256 bytes cost a window message each: about
// 1 MB/s under load; the download benchmark builds that variant to compare.) It is alone in its
// file, so a program that links its own definition (the benchmark's build of the DLL) takes
// that one instead from the library archive.
#include "win/forms/ftp_form.h"

namespace kdw {

size_t FtpDataReadPiece() { return 64 * 1024; }

}  // namespace kdw
