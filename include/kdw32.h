/*
** kdw32.h: the public interface of Kdw32.dll, the ordering wizard that a Windows program
** loads to sell itself.
**
** HOW TO USE
**   Link with the import library (libKdw32.dll.a for MinGW; for MSVC make one from Kdw32.def
**   with lib /def), or load Kdw32.dll with LoadLibrary and GetProcAddress by the names below.
**   Ship Kdw32.dll and the vendor's KDWIZARD.CFG (made with the kdwcfg set-up tool) in the
**   same directory as your program. Call KDW_APP_Initialize once, before anything else.
**
** RESULT CODES
**   Every function uses the WINAPI calling convention and returns a KDW_RESULT (a signed
**   16-bit integer):
**      1   success (or "yes" for a query)
**      0   "no" for a query (functions documented as queries only)
**     -1   failure: the reason is the library's last-error text; fetch it with
**          KDW_APP_GetLastError or show it with KDW_RW_ShowLastError
**   A few functions return a small non-negative code instead; each says so.
**   A successful call clears the last-error text; a failed one sets it (at most 255
**   characters). Until KDW_APP_Initialize has succeeded every function except
**   KDW_APP_Initialize, KDW_APP_GetLastError and KDW_RW_ShowLastError fails with
**   "The KDW_APP_Initialize function must called before you can call any other function."
**
** ARGUMENTS
**   Texts are zero-terminated 8-bit strings in the Windows ANSI code page; the library copies
**   them at once and never keeps the pointer; NULL counts as an empty text. Out-arguments are
**   pointers to your variables and are written only on success. Index arguments ("Num") are
**   checked: sales items, user buckets and user flags accept 0..15; anything else fails with
**   "An invalid \"Num\" value was used".
**
** THREADS
**   Call the library from your user-interface thread, one call at a time. Windows it opens
**   are modal and owned by your active window.
*/
#ifndef KDW32_H
#define KDW32_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifndef KDW_API
#define KDW_API __declspec(dllimport)
#endif

/* The result of every Kdw32 function: see RESULT CODES above. */
typedef short KDW_RESULT;

/* A point in time as seconds since 1970-01-01 00:00:00 of the local wall clock. */
typedef long KDW_TIMESTAMP;

/* ----------------------------------------------------------------------------------------
** Application (APP)
*/

/*
** Initialises the library for the calling program. ConfigFileName names the configuration
** file; only its file name counts (any directory part is dropped), ".CFG" is added when it has
** no extension, and an empty name means "KDWIZARD.CFG". The file is always read from the
** directory of the calling program's executable. InitPassword must equal the initialization
** password of the configuration (case-sensitive).
** Fails with "The <PATH> configuration file is missing!", "The <name> configuration file is
** invalid!" (damaged file; <name> is the library's name, as in its window titles), a version
** message naming both versions and the vendor's support contacts, or "A valid initialization
** Password is required".
** Calling it again with a good configuration replaces the wizard; a failed second call keeps
** the first one.
** The wizard's saved state (customer details, pending order, your buckets and flags) is kept
** per user. When its newest copy turns out damaged, an earlier good copy is used: the call then
** returns 1 and leaves a notice saying so in the last-error text. When no good copy is left,
** the call fails with a message naming the damaged file, which is kept aside; the next call
** starts with an empty state.
*/
KDW_API KDW_RESULT WINAPI KDW_APP_Initialize(const char *ConfigFileName, const char *InitPassword);

/*
** Copies the last-error text and a terminating zero into the 256-byte buffer whose address
** *Buffer holds (pass the address of your buffer pointer). Works before initialisation and
** does not clear the text. Returns 1, or 0 when the buffer pointer is missing.
*/
KDW_API KDW_RESULT WINAPI KDW_APP_GetLastError(char **Buffer);

/*
** Query: 1 when the Windows socket library can be used, 0 when it is missing.
*/
KDW_API KDW_RESULT WINAPI KDW_APP_GetWinSockExists(void);

/*
** The version of your product that the configuration describes: 2.36 release 7 gives
** Major 2, Minor 36, Release 7.
*/
KDW_API KDW_RESULT WINAPI KDW_APP_GetPublishedVersion(short *Major, short *Minor, unsigned short *Release);

/*
** The two numbers that the vendor's server assigned to this installation (0 until then).
*/
KDW_API KDW_RESULT WINAPI KDW_APP_GetNetStamp(long *Stamp1, long *Stamp2);

/*
** Host-defined values kept in the wizard's persistent state: 16 buckets of 32 bits (Num 0..15).
** SetUDBucket writes the state when the value changed, and again when Commit is not 0.
*/
KDW_API KDW_RESULT WINAPI KDW_APP_GetUDBucket(short Num, long *Value);
KDW_API KDW_RESULT WINAPI KDW_APP_SetUDBucket(short Num, long Value, unsigned char Commit);

/*
** Host-defined flags kept in the persistent state: 16 bits (Num 0..15). GetUDFlag is a query.
** SetUDFlag sets (Value not 0) or clears the flag and writes the state (again when Commit is
** not 0).
*/
KDW_API KDW_RESULT WINAPI KDW_APP_GetUDFlag(short Num);
KDW_API KDW_RESULT WINAPI KDW_APP_SetUDFlag(short Num, unsigned char Value, unsigned char Commit);

/*
** Query: 1 when the configuration loaded at start-up described a new published version.
** ResetWasNewVersion clears that note.
*/
KDW_API KDW_RESULT WINAPI KDW_APP_GetWasNewVersion(void);
KDW_API KDW_RESULT WINAPI KDW_APP_ResetWasNewVersion(void);

/*
** The number of version upgrades made through the library, and the time of the last one.
*/
KDW_API KDW_RESULT WINAPI KDW_APP_GetVersionUpgradeCount(long *Count);
KDW_API KDW_RESULT WINAPI KDW_APP_GetLastVersionUpgradeDate(KDW_TIMESTAMP *Stamp);

/* ----------------------------------------------------------------------------------------
** Wizard windows and order state (RW)
*/

/*
** Shows the last-error text in a warning box titled with the wizard caption ("|" in the text
** starts a new line). Works before initialisation and does not clear the text.
*/
KDW_API KDW_RESULT WINAPI KDW_RW_ShowLastError(void);

/*
** The version of the wizard library itself (2.36 release 0 for this library).
*/
KDW_API KDW_RESULT WINAPI KDW_RW_GetWizardVersion(short *Major, short *Minor, unsigned short *Release);

/*
** Queries on the order state: an order is in progress (uploaded, waiting for payment
** approval); an upload is pending; an order confirmation mail is pending.
*/
KDW_API KDW_RESULT WINAPI KDW_RW_GetOrderInProgress(void);
KDW_API KDW_RESULT WINAPI KDW_RW_GetUploadPending(void);
KDW_API KDW_RESULT WINAPI KDW_RW_GetConfirmPending(void);

/*
** Retries pending work, typically at the next start of the host program. An order paid by card
** over the Internet that is still pending is sent to the vendor's order server after the
** customer confirms being connected (an order that waits for its payment approval asks the
** same server for its status); after the configured number of failed uploads the customer may
** print an order form instead. Before that, a kept order confirmation mail (CONFIRM.TXT beside
** the host program, KDW_RW_GetConfirmPending) is mailed again after the user confirms being
** connected; every such attempt counts, and once the configured number of attempts has been
** exceeded, or when the file is gone, the confirmation is no longer pending. Returns 1 when
** nothing is left pending for now (no order waits, and no confirmation with attempts left),
** else 0 (or -1).
*/
KDW_API KDW_RESULT WINAPI KDW_RW_ResumeUpload(void);

/*
** Queries and resets of the licence-agreement notes: shown earlier, declined.
*/
KDW_API KDW_RESULT WINAPI KDW_RW_GetLicenseWasShown(void);
KDW_API KDW_RESULT WINAPI KDW_RW_GetLicenseWasDeclined(void);
KDW_API KDW_RESULT WINAPI KDW_RW_ResetLicenseWasShown(void);
KDW_API KDW_RESULT WINAPI KDW_RW_ResetLicenseWasDeclined(void);

/*
** Stores the customer's details for the next order, after checking them; CountryId is an id
** of the configuration's country list (low 16 bits used).
*/
KDW_API KDW_RESULT WINAPI KDW_RW_SetRegUserInfo(const char *FirstName, const char *Initial, const char *LastName,
                                                const char *Company, long CountryId, const char *Address1,
                                                const char *Address2, const char *Address3, const char *City,
                                                const char *Province, const char *PostalCode,
                                                const char *EMailAddress, const char *PhoneNumber,
                                                const char *Extension, const char *FaxNumber);

/*
** Opens the ordering wizard modally and processes its result. An order paid on paper (cash,
** check, money order, purchase order, card by fax or mail) then prints its order form on the
** current printer; an order paid by card over the Internet goes through the upload step of
** KDW_RW_ResumeUpload: after the customer confirms being connected it is sent to the vendor's
** order server, the payment approval is awaited and RECEIPT.TXT is written beside the host
** program; when the configuration asks for it, the receipt is mailed to the vendor as the order
** confirmation (kept in CONFIRM.TXT for KDW_RW_ResumeUpload while it cannot be sent). An order that could not be sent stays pending (KDW_RW_GetUploadPending); without
** any order server configured the customer is told that it was saved and will be sent later.
** Returns an outcome code (1 when the wizard finished and nothing is left
** to send, else 0) or -1.
**
** ShowType (0..6, else "Invalid ShowWizard Type"):
**   0, 1, 2  the whole wizard: agreement, customer details, survey, items, payment;
**   3        the same, with Cancel available even while an earlier order waits for its
**            payment approval (an order only kept for its upload never withholds Cancel);
**   4        the agreement (until accepted once), customer details and survey, then Finish;
**   5        the licence agreement alone, read-only;
**   6        as 4, and Back from the first page shown returns to the host with the details kept.
** ModuleNum: the module (0..63) whose sales items start ticked, or -1 for none (else the
** "Num" message). The agreement counts as shown after the wizard closed
** (KDW_RW_GetLicenseWasShown), or as declined when the customer declined it
** (KDW_RW_GetLicenseWasDeclined).
*/
KDW_API KDW_RESULT WINAPI KDW_RW_ShowRegWizard(short ShowType, short ModuleNum);

/*
** Shows the licence agreement in a modal window (Print and Close). Returns 1, or -1.
*/
KDW_API KDW_RESULT WINAPI KDW_RW_ShowLicense(void);

/*
** Shows the pricing window: every sales item with its current price per unit for a quantity of
** one (with its discount or upgrade mark), the description of the chosen item, and a button to
** the table of quantity prices. Prices set with KDW_SI_SetPrice(s) before the call are shown.
** Returns 1 when the window was closed, or -1.
*/
KDW_API KDW_RESULT WINAPI KDW_RW_ShowPricing(void);

/* ----------------------------------------------------------------------------------------
** Time stamps (TS): seconds since 1970-01-01 00:00:00 of the local wall clock, up to
** 2038-01-19 03:14:07. A date before 1970 encodes as its time of day alone. Impossible dates
** fail with "Invalid argument to date encode", impossible times with "Invalid argument to
** time encode". Distances truncate toward zero, so a negative distance gives components that
** are all zero or negative.
*/

/* Calendar values to a stamp. */
KDW_API KDW_RESULT WINAPI KDW_TS_Encode(short Year, short Month, short Day, short Hour, short Minute, short Second,
                                        KDW_TIMESTAMP *Stamp);
/* A stamp to calendar values. */
KDW_API KDW_RESULT WINAPI KDW_TS_Decode(KDW_TIMESTAMP Stamp, short *Year, short *Month, short *Day, short *Hour,
                                        short *Minute, short *Second);
/* The current local date and time. */
KDW_API KDW_RESULT WINAPI KDW_TS_GetNow(KDW_TIMESTAMP *Stamp);
/* ByCalendarDay not 0: midnights passed from Stamp1 to Stamp2; else whole 24-hour periods. */
KDW_API KDW_RESULT WINAPI KDW_TS_GetDaysBetween(KDW_TIMESTAMP Stamp1, KDW_TIMESTAMP Stamp2,
                                                unsigned char ByCalendarDay, long *Days);
/* Stamp2 - Stamp1 as days, hours, minutes and seconds. */
KDW_API KDW_RESULT WINAPI KDW_TS_GetTimeBetween(KDW_TIMESTAMP Stamp1, KDW_TIMESTAMP Stamp2, long *Days, short *Hours,
                                                short *Minutes, short *Seconds);

/* ----------------------------------------------------------------------------------------
** Sales items (SI): Num 0..15. PriceType: 0 Price1, 1 Price2, 2 Price3, 3 Price4,
** 4 DiscountPrice, 5 ReBuyPrice. Prices are US dollars. Changes live in memory only and show
** in the next wizard or pricing window. A Num beyond the configured items fails with "An
** active Sales-Item number must be specified" (GetPrices: "<Num> is an invalid \"Num\"
** parameter"). PriceClass is -1 while the prices are as configured.
**
** Upgrade prices and the "already bought" mark follow the modules a customer bought through
** the wizard: when an order is approved online, the modules of its items are recorded as owned
** (and as bought before) in the wizard's saved state. An item whose modules are all owned shows
** as already bought; an item's ReBuyPrice applies when its upgrade rule finds the modules bought
** before.
*/

/* One price (a PriceType above 5 reads only PriceClass) and all six prices. */
KDW_API KDW_RESULT WINAPI KDW_SI_GetPrice(short Num, short *PriceClass, unsigned char PriceType, float *Price);
KDW_API KDW_RESULT WINAPI KDW_SI_GetPrices(short Num, short *PriceClass, float *Price1, float *Price2, float *Price3,
                                           float *Price4, float *ReBuyPrice, float *DiscountPrice);
/*
** Overrides one price: PriceClass >= 0 and Price >= 0; Price2..Price4 may not exceed their
** current value, DiscountPrice and ReBuyPrice not the current Price1. Nothing is stored on
** failure.
*/
KDW_API KDW_RESULT WINAPI KDW_SI_SetPrice(short Num, short PriceClass, unsigned char PriceType, float Price);
/*
** Overrides all six prices at once: each >= 0, Price2 <= Price1, Price3 <= Price2,
** Price4 <= Price3, ReBuyPrice and DiscountPrice <= Price1. Nothing is stored on failure.
*/
KDW_API KDW_RESULT WINAPI KDW_SI_SetPrices(short Num, short PriceClass, float Price1, float Price2, float Price3,
                                           float Price4, float ReBuyPrice, float DiscountPrice);
/* Back to the configured price(s); PriceClass returns to -1 once all six are. */
KDW_API KDW_RESULT WINAPI KDW_SI_ResetPrice(short Num, unsigned char PriceType);
KDW_API KDW_RESULT WINAPI KDW_SI_ResetPrices(short Num);
/* Flag not 0: the item sells at its DiscountPrice. */
KDW_API KDW_RESULT WINAPI KDW_SI_UseDiscount(short Num, unsigned char Flag);

/* ----------------------------------------------------------------------------------------
** Version check (CV)
*/

/*
** Asks the vendor's order server whether a newer version of the host program exists and offers
** to download it into the program's directory. With AutoCheck not 0 the check runs only when
** more than the configured CheckInterval days have passed since the last one (else it returns
** 0 at once and records nothing), and after days without a check it first asks whether to check
** now. Every check that is due records today as the last check date, even when the user then
** declines. The user is asked to confirm being connected to the Internet; the exchange runs in a
** progress window. A server's refusal is shown in a warning box, its error report in the error
** report window. ShowResult not 0: a closing message after a completed download.
** Returns 1 when a newer version was downloaded, else 0 (or -1); *Status receives 0 (no check
** made: not due, declined, not connected, failed or cancelled; or a newer version that was not
** downloaded), 1 (already the latest version), 2 (a newer version of update status 1 was
** downloaded) or 3 (a newer version of another update status was downloaded).
*/
KDW_API KDW_RESULT WINAPI KDW_CV_CheckVersion(unsigned char AutoCheck, unsigned char ShowResult, short *Status);
/*
** Downloads one file by FTP into the directory of the host program, in a small window with a
** log, a progress gauge and Cancel. Url is the host name, "/", then the remote path
** ("ftp.example.com/pub/setup.zip"); User and Password log on (NULL counts as empty); Port is
** the server's control port (21 as a rule, 1 to 32767). The file is fetched in active mode and
** written beside its final name until it arrived whole, so a failed or cancelled download
** leaves an earlier file of that name as it was. An existing file is replaced only after the
** user agrees. With ShowResult the user is told where the file is (or shown the last version
** check's post-download message).
** Returns 1 when the file is in place, 0 when it is not (invalid address or file name, the user
** declined or cancelled, no connection, an error reply, an incomplete transfer: the user has
** been told why), -1 with the last-error text for a port out of range.
*/
KDW_API KDW_RESULT WINAPI KDW_CV_FtpDownload(const char *Url, const char *User, const char *Password, short Port,
                                             unsigned char ShowResult);
/* 1 when a version check has ever received the server's version information, else 0. */
KDW_API KDW_RESULT WINAPI KDW_CV_GetCanCheckVersion(void);
/* *Count receives the number of version checks that received a reply; returns 1. */
KDW_API KDW_RESULT WINAPI KDW_CV_GetCheckCount(long *Count);
/* *Stamp receives the midnight of the day of the last version check, 0 when there was none. */
KDW_API KDW_RESULT WINAPI KDW_CV_GetLastCheckDate(KDW_TIMESTAMP *Stamp);

#ifdef __cplusplus
}
#endif

#endif /* KDW32_H */
