/*
** kdw32.h: the public interface of Kdw32.dll, the ordering wizard that a Windows program
** loads to sell itself. Usable from C (C89 and later) and C++ (C++98 and later). It includes no
** other header: include <windows.h>, <winsock2.h> and the like before or after it, in any order.
**
** HOW TO USE
**   Link with the import library of the release kit (libKdw32.dll.a for MinGW, Kdw32.lib for
**   Microsoft's linker, in lib/x86 or lib/x64), or load Kdw32.dll with LoadLibrary and GetProcAddress by the
**   names below (the DLL exports them undecorated, on 32 and 64 bits alike). Ship Kdw32.dll and
**   the vendor's KDWIZARD.CFG (made with the kdwcfg set-up tool) in the same directory as your
**   program. Call KDW_APP_Initialize once, before anything else. For GetProcAddress every function
**   has a pointer type named PFN_ and the function's name (PFN_KDW_APP_Initialize ...), declared
**   after it.
**
** RESULT CODES
**   Every function uses the WINAPI (__stdcall) calling convention, KDW_CALL below, and returns a
**   KDW_RESULT (a signed 16-bit integer):
**      1   success (or "yes" for a query)
**      0   "no" for a query, or "not done" for the few functions whose Returns line says so
**     -1   failure: the reason is the library's last-error text; fetch it with
**          KDW_APP_GetLastErrorText (or KDW_APP_GetLastError) or show it with KDW_RW_ShowLastError
**   Each function's "Returns" line lists the values it can give. A result is never below -1.
**
** LAST-ERROR TEXTS
**   A successful call clears the last-error text (KDW_APP_GetLastError, KDW_APP_GetLastErrorText
**   and KDW_RW_ShowLastError leave it as it is; KDW_APP_Initialize may leave a notice after
**   success, see there); a failed one sets it, cut to 255 characters. Texts in angle brackets below stand for a value. Besides
**   the texts each function's "Last error" line names, every function except KDW_APP_Initialize,
**   KDW_APP_GetLastError, KDW_APP_GetLastErrorText and KDW_RW_ShowLastError can fail with:
**     "The KDW_APP_Initialize function must called before you can call any other function."
**          until KDW_APP_Initialize has succeeded once;
**     "An output argument is missing (NULL)"
**          when it has out-arguments and one of them is NULL (nothing is written then);
**     "An unexpected internal error occurred"
**          for a failure the library has no text of its own for (out of memory and the like).
**   A function that changes the wizard's saved state (see STATE) can also fail with
**     "The wizard state cannot be saved in the folder <FOLDER>: <REASON>"
**   where the change stays in memory and is written with the next change that can be saved.
**
** ARGUMENTS
**   Texts are zero-terminated 8-bit strings in the Windows ANSI code page; the library copies
**   them at once and never keeps the pointer; NULL counts as an empty text. Out-arguments are
**   pointers to your variables and are written only on success (KDW_CV_CheckVersion and
**   KDW_SI_GetPrice say where they differ). Index arguments ("Num") are checked: sales items,
**   user buckets and user flags accept 0..15; anything else fails with
**   "An invalid \"Num\" value was used".
**   Every failure inside the library ends in the function's result; no exception crosses into
**   your program. Pointers are checked for NULL only: one that points elsewhere than its
**   declaration says (a buffer too small, a buffer passed where its address is expected) is
**   used as given and can crash your program, as with any C function.
**
** STATE
**   What the wizard remembers between runs of your program (customer details, the pending
**   order, licence notes, version-check dates, your buckets and flags) is kept per user and per
**   program in an enciphered, digest-checked file that is written after every change.
**
** THREADS
**   Call the library from your user-interface thread, one call at a time. Windows it opens
**   are modal and owned by your active window; functions that open one say so.
**
** WINDOWS AND HOW THEY CLOSE
**   Every window and message box is titled with the vendor's WindowTitle from the
**   configuration, or with the library's own name and version when the vendor set none.
**     ordering wizard (KDW_RW_ShowRegWizard, ShowType 0-4 and 6): only its buttons end it:
**          I Decline on the agreement, Cancel (after its question; withheld while an earlier
**          order waits for its payment approval unless ShowType is 3), Finish, and Back from
**          the first page where ShowType 6 allows it. The title bar's close box, Alt+F4 and
**          Escape are refused on every page (a beep).
**     read-only agreement (ShowType 5): only Finish closes it; close box, Alt+F4 and Escape are
**          refused. It neither accepts nor declines the agreement.
**     licence agreement window (KDW_RW_ShowLicense): Close, Escape or the close box.
**     pricing window (KDW_RW_ShowPricing): OK, Escape or the close box; its table of quantity
**          prices likewise.
**     progress windows (online order, mail, version check, download): Cancel, Escape or the
**          close box cancel the exchange; they close themselves when it ends.
**     error report window, about box: Close or OK, Escape or the close box.
**     message boxes: their buttons; Escape and the close box only where one button is OK.
**
** FINISHING AND UNLOADING
**   There is no function to call at the end: the library writes its state after every change.
**   A program that loaded Kdw32.dll with LoadLibrary may FreeLibrary it once no call of the
**   library is running (not from inside a window the library shows, nor from another thread
**   while a call runs). Unloading writes the state once more and releases everything the
**   library made: its windows, window classes, timers, hooks and the socket library; the
**   module leaves the process and can be loaded again (then KDW_APP_Initialize first, as at
**   any start). A program linked with the import library unloads it when it ends.
*/
#ifndef KDW32_H
#define KDW32_H

/* The version of this header and of the Kdw32.dll it comes with (its version resource says the
** same: the build takes the version from here). KDW_RW_GetWizardVersion reports it at run time:
** *Major KDW32_VERSION_MAJOR, *Minor KDW32_VERSION_MINOR, *Release KDW32_VERSION_PATCH. */
#define KDW32_VERSION_MAJOR 2
#define KDW32_VERSION_MINOR 36
#define KDW32_VERSION_PATCH 0
#define KDW32_VERSION_STRING "2.36.0"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef KDW_API
#define KDW_API __declspec(dllimport)
#endif

/* The calling convention of every function: what <windows.h> calls WINAPI. */
#ifndef KDW_CALL
#define KDW_CALL __stdcall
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
** Calling it again with a good configuration replaces the wizard; a failed second call keeps
** the first one.
** The wizard's saved state is loaded here. When its newest copy turns out damaged, the copy
** saved before it is used: the call then succeeds and leaves a notice in the last-error text
** ("The newest saved wizard state was damaged (<REASON>); the copy saved before it was used
** instead, ..."); card details sealed for another Windows user are cleared with the notice
** "The card details in the saved wizard state cannot be opened for the current user; they were
** cleared and must be entered again.". When no good copy is left, the call fails, the damaged
** files are kept aside under other names, and the next call starts with an empty state.
** Returns 1, or -1.
** Last error: "The <DIRECTORY\FILE NAME> configuration file is missing!" (the full path in
** upper case); "The <name> configuration file is invalid!" (a damaged file; <name> is the
** library's display name, as in its window titles); "<name> configuration file version <X>
** was expected but version <Y> was found!  Please call <vendor> technical support at ...";
** "A valid initialization Password is required"; "The file <PATH> cannot be opened (error <N>)"
** or "... cannot be read (error <N>)"; "The saved wizard state is damaged (<REASON>) and no good
** earlier copy is left; the next start begins with an empty state. The damaged files were kept
** in <FOLDER> as <NAMES>"; "The wizard state cannot be saved in the folder <FOLDER>: <REASON>";
** "An unexpected internal error occurred".
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_Initialize(const char *ConfigFileName, const char *InitPassword);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_Initialize)(const char *ConfigFileName, const char *InitPassword);

/*
** Copies the last-error text and a terminating zero into a buffer of 256 bytes (KDW_LAST_ERROR_SIZE)
** whose address *Buffer holds. Buffer is the address of your buffer pointer, not the buffer:
**     char text[KDW_LAST_ERROR_SIZE]; char *p = text; KDW_APP_GetLastError(&p);
** The library cannot check either pointer beyond NULL: a buffer passed in place of its address,
** or a buffer of fewer than 256 bytes, is written through and can crash your program. Prefer
** KDW_APP_GetLastErrorText, which takes the buffer and its size. Works before initialisation
** and does not change the text.
** Returns 1, or 0 when Buffer or *Buffer is NULL (this function never returns -1).
** Last error: none; it is left as it was.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetLastError(char **Buffer);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetLastError)(char **Buffer);

/* The size of a buffer that holds every last-error text: 255 characters and the zero. */
#define KDW_LAST_ERROR_SIZE 256

/*
** Copies the last-error text into Buffer, which holds Size bytes: at most Size - 1 characters
** (the text cut there when longer) and a terminating zero. A buffer of KDW_LAST_ERROR_SIZE
** bytes holds every text whole:
**     char text[KDW_LAST_ERROR_SIZE]; KDW_APP_GetLastErrorText(text, sizeof text);
** Works before initialisation and does not change the text.
** Returns 1, or 0 when Buffer is NULL or Size is below 1 (nothing is written then; this
** function never returns -1).
** Last error: none; it is left as it was.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetLastErrorText(char *Buffer, int Size);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetLastErrorText)(char *Buffer, int Size);

/*
** Query: whether the Windows socket library (WSOCK32.DLL), which online orders, mail and
** version checks need, can be loaded.
** Returns 1 when it can, 0 when it is missing, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetWinSockExists(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetWinSockExists)(void);

/*
** The version of your product that the configuration describes: 2.36 release 7 gives
** *Major 2, *Minor 36, *Release 7.
** Returns 1, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetPublishedVersion(short *Major, short *Minor, unsigned short *Release);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetPublishedVersion)(short *Major, short *Minor, unsigned short *Release);

/*
** The two numbers that the vendor's order server assigned to this installation at its first
** online order or version check; *Stamp1 and *Stamp2 are 0 until then.
** Returns 1, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetNetStamp(long *Stamp1, long *Stamp2);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetNetStamp)(long *Stamp1, long *Stamp2);

/*
** Reads host-defined bucket Num (0..15), a 32-bit value kept in the saved state (0 until set),
** into *Value.
** Returns 1, or -1.
** Last error: "An invalid \"Num\" value was used"; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetUDBucket(short Num, long *Value);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetUDBucket)(short Num, long *Value);

/*
** Stores Value in host-defined bucket Num (0..15). The state is written when the value
** changed (or an earlier write failed), and once more when Commit is not 0.
** Returns 1, or -1.
** Last error: "An invalid \"Num\" value was used"; the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_SetUDBucket(short Num, long Value, unsigned char Commit);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_SetUDBucket)(short Num, long Value, unsigned char Commit);

/*
** Query: host-defined flag Num (0..15), kept in the saved state (clear until set).
** Returns 1 when the flag is set, 0 when it is clear, or -1.
** Last error: "An invalid \"Num\" value was used"; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetUDFlag(short Num);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetUDFlag)(short Num);

/*
** Sets (Value not 0) or clears host-defined flag Num (0..15) and writes the state, once more
** when Commit is not 0.
** Returns 1, or -1.
** Last error: "An invalid \"Num\" value was used"; the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_SetUDFlag(short Num, unsigned char Value, unsigned char Commit);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_SetUDFlag)(short Num, unsigned char Value, unsigned char Commit);

/*
** Query: whether KDW_APP_Initialize found a published version in the configuration other than
** the one the previous initialisation saw (also at the very first one). The note stays until
** KDW_APP_ResetWasNewVersion or an initialisation that finds the same version again.
** Returns 1 when noted, 0 when not, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetWasNewVersion(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetWasNewVersion)(void);

/*
** Clears the note that KDW_APP_GetWasNewVersion reports and writes the state.
** Returns 1, or -1.
** Last error: the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_ResetWasNewVersion(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_ResetWasNewVersion)(void);

/*
** The number of version upgrades noted so far into *Count: an initialisation that finds a
** published version other than the one seen before counts one (the very first does not).
** Returns 1, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetVersionUpgradeCount(long *Count);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetVersionUpgradeCount)(long *Count);

/*
** The time of the last version upgrade noted into *Stamp (0 when there was none).
** Returns 1, or -1.
** Last error: "Invalid argument to date encode" (a stored date outside the time-stamp range);
** the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_APP_GetLastVersionUpgradeDate(KDW_TIMESTAMP *Stamp);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_APP_GetLastVersionUpgradeDate)(KDW_TIMESTAMP *Stamp);

/* ----------------------------------------------------------------------------------------
** Wizard windows and order state (RW)
*/

/*
** Shows the last-error text in a warning box titled with the wizard caption ("|" in the text
** starts a new line), owned by your active window. Works before initialisation and does not
** clear the text.
** Returns 1 when the box was closed, or -1.
** Last error: "An unexpected internal error occurred" (the box could not be shown).
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_ShowLastError(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_ShowLastError)(void);

/*
** The version of the wizard library itself into *Major, *Minor and *Release (2, 36 and 0 for
** this library).
** Returns 1, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_GetWizardVersion(short *Major, short *Minor, unsigned short *Release);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_GetWizardVersion)(short *Major, short *Minor, unsigned short *Release);

/*
** Query: whether an order was sent to the vendor's order server and waits for its payment
** approval (KDW_RW_ResumeUpload asks the server again).
** Returns 1 when one waits, 0 when not, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_GetOrderInProgress(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_GetOrderInProgress)(void);

/*
** Query: whether an order paid by card over the Internet still has to be sent (or its
** approval still has to be fetched); KDW_RW_ResumeUpload sends it.
** Returns 1 when one is pending, 0 when not, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_GetUploadPending(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_GetUploadPending)(void);

/*
** Query: whether an order confirmation mail could not be sent and waits in CONFIRM.TXT beside
** your program; KDW_RW_ResumeUpload mails it again.
** Returns 1 when one is pending, 0 when not, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_GetConfirmPending(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_GetConfirmPending)(void);

/*
** Retries pending work; call it at every start of your program. With nothing pending it shows
** no window and returns 1 at once. A kept order confirmation mail (KDW_RW_GetConfirmPending)
** is mailed again after the user confirms being connected; every attempt counts, and once the
** configured number of attempts has been exceeded, or when CONFIRM.TXT is gone, it is no
** longer pending. Then an order paid by card over the Internet that is still pending
** (KDW_RW_GetUploadPending) is sent to the vendor's order server after the customer confirms
** being connected, in the progress window of the online order (an order that waits for its
** payment approval asks the server for its status); after the configured number of failed
** uploads the customer may print an order form instead. A server's error report is shown in
** the error report window. These windows report their own failures to the user.
** Returns 1 when nothing is left pending for now (no order waits, and no confirmation with
** attempts left), 0 when something is (call it again at the next start), or -1.
** Last error: the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_ResumeUpload(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_ResumeUpload)(void);

/*
** Query: whether the customer accepted the licence agreement (I Agree) in the ordering wizard
** and has not declined it since; the wizard then opens without it. Reading the agreement
** read-only (ShowType 5, KDW_RW_ShowLicense) does not count.
** Returns 1 when it was, 0 when not, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_GetLicenseWasShown(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_GetLicenseWasShown)(void);

/*
** Query: whether the customer declined the licence agreement the last time the wizard showed
** it.
** Returns 1 when declined, 0 when not, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_GetLicenseWasDeclined(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_GetLicenseWasDeclined)(void);

/*
** Forgets that the agreement was shown or declined (the wizard shows it again) and writes the
** state.
** Returns 1, or -1.
** Last error: the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_ResetLicenseWasShown(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_ResetLicenseWasShown)(void);

/*
** Forgets that the agreement was declined and writes the state.
** Returns 1, or -1.
** Last error: the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_ResetLicenseWasDeclined(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_ResetLicenseWasDeclined)(void);

/*
** Stores the customer's details for the next order (the wizard's customer page opens with
** them), after checking them the way that page does. Blanks around each text are dropped and
** texts are cut to their field widths. FirstName and LastName are required and longer than one
** letter; Initial: its first character is used; CountryId is an id of the configuration's
** country list (low 16 bits used); Address1, EMailAddress (with a "@" inside) and PhoneNumber
** are required. For the configuration's home country City, Province (a two-letter state
** code), PostalCode (99999 or 99999-9999) are required, and PhoneNumber and a FaxNumber that
** is given must hold 10 digits (stored as 999-999-9999); for other countries Address2 is
** required (Address3 moves up when Address2 is empty). Company and Extension are free.
** Returns 1, or -1 (nothing is stored then).
** Last error: "A valid \"<FIELD>\" value is required" with <FIELD> one of FirstName, LastName,
** CountryId, Address1, Address2, City, Province, PostalCode, EMailAddress, PhoneNumber and
** "FaxeNumber" (spelt so, for the fax number); "Please enter your FULL NAME, without
** abbreviations!"; the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_SetRegUserInfo(const char *FirstName, const char *Initial, const char *LastName,
                                                const char *Company, long CountryId, const char *Address1,
                                                const char *Address2, const char *Address3, const char *City,
                                                const char *Province, const char *PostalCode,
                                                const char *EMailAddress, const char *PhoneNumber,
                                                const char *Extension, const char *FaxNumber);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_SetRegUserInfo)(const char *FirstName, const char *Initial,
                                                        const char *LastName, const char *Company, long CountryId,
                                                        const char *Address1, const char *Address2,
                                                        const char *Address3, const char *City,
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
** confirmation (kept in CONFIRM.TXT for KDW_RW_ResumeUpload while it cannot be sent). An order
** that could not be sent stays pending (KDW_RW_GetUploadPending); without any order server
** configured the customer is told that it was saved and will be sent later. A printer that is
** missing or fails is reported to the customer in a warning box, and the order stays kept.
**
** ShowType (0..6):
**   0, 1, 2  the whole wizard: agreement, customer details, survey, items, payment;
**   3        the same, with Cancel available even while an earlier order waits for its
**            payment approval (an order only kept for its upload never withholds Cancel);
**   4        the agreement (until accepted once), customer details and survey, then Finish;
**   5        the licence agreement alone, read-only;
**   6        as 4, and Back from the first page shown returns to the host with the details kept.
** ModuleNum: the module (0..63) whose sales items start ticked, or -1 for none. The agreement
** counts as shown (KDW_RW_GetLicenseWasShown) once the customer pressed I Agree, which also ends
** an earlier decline, and as declined (KDW_RW_GetLicenseWasDeclined) when the customer pressed
** I Decline; reading it read-only (ShowType 5) changes neither. Only the wizard's buttons close
** it (see WINDOWS AND HOW THEY CLOSE).
** Returns 1 when the customer finished an order paid by card over the Internet and the order
** server completed it (a confirmation mail that could not go out may still be pending:
** KDW_RW_GetConfirmPending), or finished the customer details (ShowType 4 or 6) with no order
** waiting to be sent; 0 for every other end (cancelled, declined, back to the host, a paper
** order printed, an order left pending, refused or discarded by the server); or -1.
** Last error: "Invalid ShowWizard Type" (ShowType outside 0..6, checked first); "An invalid
** \"Num\" value was used" (ModuleNum); the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_ShowRegWizard(short ShowType, short ModuleNum);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_ShowRegWizard)(short ShowType, short ModuleNum);

/*
** Shows the licence agreement in a modal window (Print and Close; Escape and the close box close
** it too). It does not count as the agreement shown or accepted: KDW_RW_GetLicenseWasShown and
** KDW_RW_GetLicenseWasDeclined stay as they were, and the wizard still asks for I Agree.
** Returns 1 when the window was closed, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_ShowLicense(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_ShowLicense)(void);

/*
** Shows the pricing window: every sales item with its current price per unit for a quantity of
** one (with its discount or upgrade mark), the description of the chosen item, and a button to
** the table of quantity prices. Prices set with KDW_SI_SetPrice(s) before the call are shown.
** Returns 1 when the window was closed, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_RW_ShowPricing(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_RW_ShowPricing)(void);

/* ----------------------------------------------------------------------------------------
** Time stamps (TS): seconds since 1970-01-01 00:00:00 of the local wall clock, up to
** 2038-01-19 03:14:07. Distances truncate toward zero, so a negative distance gives
** components that are all zero or negative.
*/

/*
** Calendar values (Year 1..9999, Month 1..12, Day 1..31 as the month has, Hour 0..23, Minute
** and Second 0..59) to a stamp in *Stamp. A date before 1970 encodes as its time of day alone.
** Returns 1, or -1.
** Last error: "Invalid argument to date encode" (an impossible date, or one after
** 2038-01-19 03:14:07); "Invalid argument to time encode" (an impossible time); the common
** texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_TS_Encode(short Year, short Month, short Day, short Hour, short Minute, short Second,
                                        KDW_TIMESTAMP *Stamp);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_TS_Encode)(short Year, short Month, short Day, short Hour, short Minute,
                                                short Second, KDW_TIMESTAMP *Stamp);

/*
** Stamp to calendar values in *Year, *Month, *Day, *Hour, *Minute and *Second. A negative
** stamp decodes when it is a whole number of days (back to 1901-12-14).
** Returns 1, or -1.
** Last error: "Invalid argument to time encode" (a negative stamp that is not a whole number
** of days); the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_TS_Decode(KDW_TIMESTAMP Stamp, short *Year, short *Month, short *Day, short *Hour,
                                        short *Minute, short *Second);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_TS_Decode)(KDW_TIMESTAMP Stamp, short *Year, short *Month, short *Day,
                                                short *Hour, short *Minute, short *Second);

/*
** The current local date and time as a stamp in *Stamp.
** Returns 1, or -1.
** Last error: "Invalid argument to date encode" (a clock past 2038-01-19 03:14:07); the common
** texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_TS_GetNow(KDW_TIMESTAMP *Stamp);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_TS_GetNow)(KDW_TIMESTAMP *Stamp);

/*
** Days from Stamp1 to Stamp2 in *Days: with ByCalendarDay not 0 the midnights passed, else the
** whole 24-hour periods.
** Returns 1, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_TS_GetDaysBetween(KDW_TIMESTAMP Stamp1, KDW_TIMESTAMP Stamp2,
                                                unsigned char ByCalendarDay, long *Days);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_TS_GetDaysBetween)(KDW_TIMESTAMP Stamp1, KDW_TIMESTAMP Stamp2,
                                                        unsigned char ByCalendarDay, long *Days);

/*
** Stamp2 - Stamp1 as *Days, *Hours, *Minutes and *Seconds.
** Returns 1, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_TS_GetTimeBetween(KDW_TIMESTAMP Stamp1, KDW_TIMESTAMP Stamp2, long *Days, short *Hours,
                                                short *Minutes, short *Seconds);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_TS_GetTimeBetween)(KDW_TIMESTAMP Stamp1, KDW_TIMESTAMP Stamp2, long *Days,
                                                        short *Hours, short *Minutes, short *Seconds);

/* ----------------------------------------------------------------------------------------
** Sales items (SI): Num 0..15, of which the configuration defines the first few. PriceType:
** 0 Price1, 1 Price2, 2 Price3, 3 Price4 (the prices per unit of the four quantity tiers),
** 4 DiscountPrice, 5 ReBuyPrice (the upgrade price). Prices are US dollars. Changes live in
** memory only (until the next KDW_APP_Initialize) and show in the next wizard or pricing
** window. PriceClass is a number of your own that marks prices you set (it goes with the
** order); it is -1 while the prices are as configured.
**
** Upgrade prices and the "already bought" mark follow the modules a customer bought through
** the wizard: when an order is approved online, the modules of its items are recorded as owned
** (and as bought before) in the wizard's saved state. An item whose modules are all owned shows
** as already bought; an item's ReBuyPrice applies when its upgrade rule finds the modules bought
** before.
*/

/*
** One price of item Num: *PriceClass, and the price of PriceType (0..5) in *Price. A PriceType
** above 5 reads only *PriceClass and leaves *Price as it was.
** Returns 1, or -1.
** Last error: "An invalid \"Num\" value was used" (Num outside 0..15); "An active Sales-Item
** number must be specified" (Num beyond the configured items); the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_SI_GetPrice(short Num, short *PriceClass, unsigned char PriceType, float *Price);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_SI_GetPrice)(short Num, short *PriceClass, unsigned char PriceType,
                                                  float *Price);

/*
** All prices of item Num: *PriceClass, *Price1, *Price2, *Price3, *Price4, *ReBuyPrice and
** *DiscountPrice.
** Returns 1, or -1.
** Last error: "An invalid \"Num\" value was used" (Num outside 0..15); "<Num> is an invalid
** \"Num\" parameter" (Num beyond the configured items); the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_SI_GetPrices(short Num, short *PriceClass, float *Price1, float *Price2, float *Price3,
                                           float *Price4, float *ReBuyPrice, float *DiscountPrice);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_SI_GetPrices)(short Num, short *PriceClass, float *Price1, float *Price2,
                                                   float *Price3, float *Price4, float *ReBuyPrice,
                                                   float *DiscountPrice);

/*
** Overrides the price of PriceType (0..5) of item Num with Price and marks it with PriceClass
** (>= 0). Price >= 0; Price2..Price4 may not exceed their current value, DiscountPrice and
** ReBuyPrice not the current Price1. A PriceType above 5 sets only the PriceClass (and takes
** only Price 0).
** Returns 1, or -1 (nothing is stored then).
** Last error: "An invalid \"Num\" value was used"; "An active Sales-Item number must be
** specified"; "The PriceClass parameter must be >= 0"; "The Price parameter must be >= 0";
** "The Price parameter must be <= to <LIMIT>"; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_SI_SetPrice(short Num, short PriceClass, unsigned char PriceType, float Price);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_SI_SetPrice)(short Num, short PriceClass, unsigned char PriceType,
                                                  float Price);

/*
** Overrides all six prices of item Num at once and marks them with PriceClass (>= 0): Price1,
** Price2, Price3, Price4, ReBuyPrice and DiscountPrice each >= 0, Price2 <= Price1,
** Price3 <= Price2, Price4 <= Price3, ReBuyPrice and DiscountPrice <= Price1; checked in that
** order.
** Returns 1, or -1 (nothing is stored then).
** Last error: "An invalid \"Num\" value was used"; "An active Sales-Item number must be
** specified"; "The PriceClass parameter must be >= 0"; "The <PRICE> parameter must be >= 0";
** "The <PRICE> parameter must be <= to the <OTHER PRICE> parameter" (the prices by the names
** above); the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_SI_SetPrices(short Num, short PriceClass, float Price1, float Price2, float Price3,
                                           float Price4, float ReBuyPrice, float DiscountPrice);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_SI_SetPrices)(short Num, short PriceClass, float Price1, float Price2,
                                                   float Price3, float Price4, float ReBuyPrice,
                                                   float DiscountPrice);

/*
** Sets the price of PriceType (0..5) of item Num back to the configured one; the PriceClass
** returns to -1 once all six are.
** Returns 1, or -1.
** Last error: "An invalid \"Num\" value was used"; "List index out of bounds (<Num>)" (Num
** beyond the configured items); the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_SI_ResetPrice(short Num, unsigned char PriceType);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_SI_ResetPrice)(short Num, unsigned char PriceType);

/*
** Sets all prices of item Num back to the configured ones; the PriceClass returns to -1.
** Returns 1, or -1.
** Last error: "An invalid \"Num\" value was used"; "List index out of bounds (<Num>)" (Num
** beyond the configured items); the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_SI_ResetPrices(short Num);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_SI_ResetPrices)(short Num);

/*
** Flag not 0: item Num sells at its DiscountPrice; 0: at its tier prices again.
** Returns 1, or -1.
** Last error: "An invalid \"Num\" value was used"; "An active Sales-Item number must be
** specified"; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_SI_UseDiscount(short Num, unsigned char Flag);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_SI_UseDiscount)(short Num, unsigned char Flag);

/* ----------------------------------------------------------------------------------------
** Version check (CV)
*/

/*
** Asks the vendor's order server whether a newer version of the host program exists and offers
** to download it into the program's directory. With AutoCheck not 0 the check runs only when
** more than the configured CheckInterval days have passed since the last one (else it returns
** 0 at once, shows nothing and records nothing), and after days without a check it first asks
** whether to check now. Every check that is due records today as the last check date, even when
** the user then declines. The user is asked to confirm being connected to the Internet; the
** exchange runs in a progress window. A server's refusal is shown in a warning box, its error
** report in the error report window; a failed exchange is shown in the progress window. A
** download whose signature does not match the vendor's key (when the configuration holds one)
** is deleted and the user told. ShowResult not 0: a closing message after a completed
** download.
** *Status receives 0 (no check made: not due, declined, not connected, failed or cancelled; or
** a newer version that was not downloaded), 1 (already the latest version), 2 (a newer version
** of update status 1 was downloaded) or 3 (a newer version of another update status was
** downloaded). Unlike other out-arguments, *Status is set to 0 also when the call fails after
** its readiness and argument checks.
** Returns 1 when a newer version was downloaded, 0 when not, or -1.
** Last error: the state-saving text; the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_CV_CheckVersion(unsigned char AutoCheck, unsigned char ShowResult, short *Status);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_CV_CheckVersion)(unsigned char AutoCheck, unsigned char ShowResult,
                                                      short *Status);

/*
** Downloads one file by FTP into the directory of the host program, in a small window with a
** log, a progress gauge and Cancel. Url is the host name, "/", then the remote path
** ("ftp.example.com/pub/setup.zip"); User and Password log on (NULL counts as empty); Port is
** the server's control port (21 as a rule, 1 to 32767). The file is fetched in active mode and
** written beside its final name until it arrived whole, so a failed or cancelled download
** leaves an earlier file of that name as it was. An existing file is replaced only after the
** user agrees. With ShowResult not 0 the user is told where the file is (or shown the last
** version check's post-download message). Nothing downloaded is run or unpacked.
** Returns 1 when the file is in place; 0 when it is not (invalid address or file name, the user
** declined or cancelled, no connection, an error reply, an incomplete transfer: the user has
** been told why in the window, and the last-error text stays empty); or -1.
** Last error: "The FTP port must be between 1 and 32767." (Port 0 or below); the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_CV_FtpDownload(const char *Url, const char *User, const char *Password, short Port,
                                             unsigned char ShowResult);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_CV_FtpDownload)(const char *Url, const char *User, const char *Password,
                                                     short Port, unsigned char ShowResult);

/*
** Query: whether a version check has ever received the server's version information.
** Returns 1 when one has, 0 when not, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_CV_GetCanCheckVersion(void);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_CV_GetCanCheckVersion)(void);

/*
** The number of version checks that received the server's reply into *Count.
** Returns 1, or -1.
** Last error: only the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_CV_GetCheckCount(long *Count);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_CV_GetCheckCount)(long *Count);

/*
** The midnight of the day of the last version check into *Stamp; 0 when there was none.
** Returns 1, or -1.
** Last error: "Invalid argument to date encode" (a stored date outside the time-stamp range);
** the common texts.
*/
KDW_API KDW_RESULT KDW_CALL KDW_CV_GetLastCheckDate(KDW_TIMESTAMP *Stamp);
typedef KDW_RESULT(KDW_CALL *PFN_KDW_CV_GetLastCheckDate)(KDW_TIMESTAMP *Stamp);

#ifdef __cplusplus
}
#endif

#endif /* KDW32_H */
