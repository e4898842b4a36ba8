// The texts of the FTP download, byte for byte; "%s" is the library's display name where it
// names itself, "|" starts a new line.
#pragma once

namespace kdw::ftp_text {

inline constexpr const char* kKindName = "FTP";
inline constexpr const char* kCaption = "DOWNLOADING";
inline constexpr const char* kSoftwareCaption = "DOWNLOADING SOFTWARE";
inline constexpr const char* kConnectFailed = "%s was unable to connect to|the FTP Server at this time.";
inline constexpr const char* kInvalidUrl = "\"%s\" is an invalid FTP URL!";
inline constexpr const char* kOverwriteQuestion = "Is it OK to overwrite %s?";
inline constexpr const char* kConnectedLog = "Connected to %s Server #%d";
inline constexpr const char* kLoggingOnLog = "Logging onto %s Server #%d";
inline constexpr const char* kDownloadingLog = "Downloading: %s (%s kb)";
inline constexpr const char* kServerError = "FTP Server Error: %s";
inline constexpr const char* kProgressOfSize = "%%d%%%% (%s of %s bytes at %s bps)";
inline constexpr const char* kProgressNoSize = "%s bytes at %s bps";
inline constexpr const char* kInstallArchive =
    "To install the software, exit this program then extract %s into its own directory then follow the "
    "instructions in the enclosed README.TXT file.";
inline constexpr const char* kInstallProgram = "To install the software, exit this program then execute %s.";
inline constexpr const char* kDownloaded = "%s was successfully downloaded.";
// A program no signature vouches for (no update key configured): not to be run on our word.
inline constexpr const char* kUnverifiedProgram =
    "%s was downloaded, but it was not verified.|Before you run it, ask %s whether this file is genuine.";
inline constexpr const char* kTheVendor = "the vendor";

// What the dialogue cannot go on with: said instead of stalling, cutting or keeping a bad file.
inline constexpr const char* kReplyTooLong =
    "The FTP Server sent a reply line longer than 254 characters;|the download was stopped.";
inline constexpr const char* kEndedEarly =
    "The download of %s ended after %s of %s bytes.|The incomplete file was deleted.";
inline constexpr const char* kDataBeforeReply =
    "The FTP Server sent data of %s without announcing the transfer.|The download was stopped.";
inline constexpr const char* kMoreThanAnnounced =
    "The FTP Server sent more of %s than the %s bytes it announced.|The download was stopped and the file deleted.";
inline constexpr const char* kClosedEarly =
    "The FTP Server closed the connection before %s arrived.|The download was stopped.";
inline constexpr const char* kDataStalled =
    "No data of %s came for %d seconds.|The download was stopped and the incomplete file deleted.";
inline constexpr const char* kCommandRefused =
    "The FTP command %s cannot be sent:|it is longer than 253 characters or holds a line break.";
inline constexpr const char* kBadPassiveReply =
    "The FTP Server's passive mode reply cannot be read:|%s";
inline constexpr const char* kDataUnreachable =
    "The data connection to the FTP Server (port %d) could not be made:|%s";
inline constexpr const char* kSocketError = "socket error %d";
inline constexpr const char* kPassiveFallbackLog = "No data connection came from the server: trying passive mode";
inline constexpr const char* kNoDataAddress =
    "The data connection cannot be offered: \"%s\" is not a dotted IPv4 address.";
inline constexpr const char* kBadFileName =
    "The file name \"%s\" of the download address cannot be used:|it could leave the program's directory, name a "
    "device|or hold characters that no file name may hold.";
// Explicit TLS: the download goes only where the server secures the log-on and the file.
inline constexpr const char* kNoAuthTls =
    "The FTP Server does not offer TLS (%s);|the file was not downloaded, so that nothing goes in the clear.";
inline constexpr const char* kNoDataProtection =
    "The FTP Server does not protect the file's data connection (%s);|the file was not downloaded, so that "
    "nothing goes in the clear.";
inline constexpr const char* kOutOfTurnBeforeTls =
    "The FTP Server answered out of turn before the download was secured;|the file was not downloaded, so that "
    "nothing goes in the clear.";
inline constexpr const char* kBytesBeforeTls =
    "The FTP Server sent more than its agreement to AUTH TLS in the clear;|the file was not downloaded.";
inline constexpr const char* kDataBroken =
    "The data connection to the FTP Server broke:|%s|The download was stopped and the incomplete file deleted.";
// Libraries, drivers, controls, program settings and the program itself: Windows could load
// such a file from the program's directory as part of the program.
inline constexpr const char* kCodeFileName =
    "The file \"%s\" of the download address is refused:|Windows could load a file of that name beside this "
    "program|as part of it. Nothing was downloaded or changed.";

}  // namespace kdw::ftp_text
