// How the shipped library reads the data connection: 1 MB per receive call, and up to 4 MB per
// read notification, so a fast server costs few window messages while the gauge and the Cancel
// button still get their turn. (Pieces of 256 bytes, one per notification, cost a window message
// each: about 1 MB/s; the download benchmark builds that variant to compare.) The connection asks
// for a receive buffer of 4 MB: with the system's default, Wine hands the data over 93 KB per
// receive, which took ten times the receives and notifications and held 100 MB at about 430 MB/s
// where whole pieces reach about 1 GB/s. It is alone in its file, so a program that links its own
// definition (the benchmark's build of the DLL) takes that one instead from the library archive.
#include "win/forms/ftp_form.h"

namespace kdw {

FtpDataReads FtpDataReadSizes() { return {1024 * 1024, 4 * 1024 * 1024, 4 * 1024 * 1024}; }

}  // namespace kdw
