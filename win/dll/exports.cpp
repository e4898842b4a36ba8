// Every export of Kdw32.dll. Each body runs in the export frame, which catches everything:
// no exception ever crosses into the host.
#define KDW_API
#include "kdw32.h"

#include <algorithm>
#include <cstring>

#include "common/kdw_error.h"
#include "core/export_frame.h"
#include "core/library_version.h"
#include "core/time_stamps.h"
#include "pricing/price_exports.h"
#include "core/version_parts.h"
#include "win/dll/win_host_environment.h"
#include "win/dll/winsock_probe.h"
#include "win/forms/license_form.h"
#include "win/forms/main_form.h"
#include "flows/order_flow.h"
#include "flows/version_check_flow.h"
#include "win/files/win_file_layer.h"
#include "win/forms/ftp_download.h"
#include "win/forms/order_steps.h"
#include "win/forms/pricing_form.h"
#include "win/forms/win_flow_prompts.h"
#include "win/ui/message_box.h"
#include "wizard/reg_wizard.h"

using namespace kdw;

namespace {
// Buckets, flags and sales items are numbered 0..15.
constexpr int kUserValueBound = 15;
constexpr int kSalesItemBound = 15;

// A host's text argument, copied at once; NULL counts as empty.
std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The last-error text and its zero into a buffer of `size` bytes, cut to fit.
void CopyLastError(char* buffer, size_t size) {
    const std::string& text = Library().LastErrorText;
    const size_t n = std::min({text.size(), kLastErrorMax, size - 1});
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}
}  // namespace

extern "C" {

KDW_RESULT WINAPI KDW_APP_Initialize(const char* ConfigFileName, const char* InitPassword) {
    return AppInitialize(ConfigFileName, InitPassword, &MakeWinHostEnvironment, &MakeWinStateStore);
}

KDW_RESULT WINAPI KDW_APP_GetLastError(char** Buffer) {
    // Reports its own failure only through the result; the last-error text stays as it is.
    if (Buffer == nullptr || *Buffer == nullptr) return 0;
    CopyLastError(*Buffer, kLastErrorMax + 1);
    return 1;
}

KDW_RESULT WINAPI KDW_APP_GetLastErrorText(char* Buffer, int Size) {
    // As KDW_APP_GetLastError, with the caller's buffer size instead of an assumed one.
    if (Buffer == nullptr || Size < 1) return 0;
    CopyLastError(Buffer, static_cast<size_t>(Size));
    return 1;
}

KDW_RESULT WINAPI KDW_RW_ShowLastError(void) {
    // Not guarded and must not clear the text it shows, so it does not use Protected.
    try {
        WarningBox(GetActiveWindow(), Library().LastErrorText);
        return 1;
    } catch (const std::exception& e) {
        SetLastErrorText(e.what());
    } catch (...) {
        SetLastErrorText(kUnexpectedFailureMessage);
    }
    return -1;
}

KDW_RESULT WINAPI KDW_RW_GetWizardVersion(short* Major, short* Minor, unsigned short* Release) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Major, Minor, Release);
        const VersionParts v = SplitVersion(static_cast<float>(kLibraryVersion));
        *Major = v.major;
        *Minor = v.minor;
        *Release = static_cast<unsigned short>(kLibraryRelease);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetPublishedVersion(short* Major, short* Minor, unsigned short* Release) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Major, Minor, Release);
        const TKDWizard& wizard = Wizard();
        const VersionParts v = SplitVersion(wizard.PublishedVersion());
        *Major = v.major;
        *Minor = v.minor;
        *Release = wizard.PublishedRelease();
        return 1;
    });
}

// ---- Order state, licence notes and host-defined values -------------------------------------

KDW_RESULT WINAPI KDW_RW_GetOrderInProgress(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfApprovalPending)); });
}

KDW_RESULT WINAPI KDW_RW_GetConfirmPending(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfConfirmPending)); });
}

KDW_RESULT WINAPI KDW_RW_GetUploadPending(void) {
    return Framed([] { return MaskedResult(Wizard().PendingMask() != 0); });
}

KDW_RESULT WINAPI KDW_RW_ResumeUpload(void) {
    return Framed([]() -> int16_t {
        TKDWizard& wizard = Wizard();
        WinFlowPrompts prompts(GetActiveWindow(), wizard);
        WinFileLayer files;
        // The kept confirmation first, then the order; the result says whether anything is
        // still waiting that a later resume will try again.
        return MaskedResult(ResumePendingWork(prompts, files, wizard));
    });
}

KDW_RESULT WINAPI KDW_RW_GetLicenseWasShown(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfAgreementShown)); });
}

KDW_RESULT WINAPI KDW_RW_GetLicenseWasDeclined(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfAgreementDeclined)); });
}

KDW_RESULT WINAPI KDW_RW_ResetLicenseWasShown(void) {
    return Framed([]() -> int16_t {
        Wizard().SetStateFlags(0, sfAgreementShown | sfAgreementDeclined);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_RW_ResetLicenseWasDeclined(void) {
    return Framed([]() -> int16_t {
        Wizard().SetStateFlags(0, sfAgreementDeclined);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetUDBucket(short Num, long* Value) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kUserValueBound);
        RequireOutputs(Value);
        *Value = Wizard().UserBucket(Num);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_SetUDBucket(short Num, long Value, unsigned char Commit) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kUserValueBound);
        Wizard().SetUserBucket(Num, static_cast<int32_t>(Value), Commit != 0);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetUDFlag(short Num) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kUserValueBound);
        return MaskedResult(Wizard().UserFlag(Num));
    });
}

KDW_RESULT WINAPI KDW_APP_SetUDFlag(short Num, unsigned char Value, unsigned char Commit) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kUserValueBound);
        Wizard().SetUserFlag(Num, Value != 0, Commit != 0);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetWasNewVersion(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfNewVersionNoted)); });
}

KDW_RESULT WINAPI KDW_APP_ResetWasNewVersion(void) {
    return Framed([]() -> int16_t {
        Wizard().SetStateFlags(0, sfNewVersionNoted);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetVersionUpgradeCount(long* Count) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Count);
        *Count = static_cast<long>(Wizard().State().VersionUpgradeCount);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetLastVersionUpgradeDate(KDW_TIMESTAMP* Stamp) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Stamp);
        *Stamp = DateTimeToTimeStamp(Wizard().State().LastVersionUpgrade);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetNetStamp(long* Stamp1, long* Stamp2) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Stamp1, Stamp2);
        *Stamp1 = Wizard().State().NetStamp[0];
        *Stamp2 = Wizard().State().NetStamp[1];
        return 1;
    });
}

KDW_RESULT WINAPI KDW_APP_GetWinSockExists(void) {
    return Framed([] { return MaskedResult(WinsockAvailable()); });
}

// ---- Customer details ---------------------------------------------------------------------------

KDW_RESULT WINAPI KDW_RW_SetRegUserInfo(const char* FirstName, const char* Initial, const char* LastName,
                                        const char* Company, long CountryId, const char* Address1,
                                        const char* Address2, const char* Address3, const char* City,
                                        const char* Province, const char* PostalCode, const char* EMailAddress,
                                        const char* PhoneNumber, const char* Extension, const char* FaxNumber) {
    return Framed([&]() -> int16_t {
        CustomerInput in;
        in.FirstName = Text(FirstName);
        in.Initial = Text(Initial);
        in.LastName = Text(LastName);
        in.Company = Text(Company);
        in.CountryId = static_cast<int32_t>(CountryId);
        in.Address1 = Text(Address1);
        in.Address2 = Text(Address2);
        in.Address3 = Text(Address3);
        in.City = Text(City);
        in.Province = Text(Province);
        in.PostalCode = Text(PostalCode);
        in.EMailAddress = Text(EMailAddress);
        in.PhoneNumber = Text(PhoneNumber);
        in.Extension = Text(Extension);
        in.FaxNumber = Text(FaxNumber);
        Wizard().SetCustomerInfo(in);
        return 1;
    });
}

// ---- Time stamps --------------------------------------------------------------------------------

KDW_RESULT WINAPI KDW_TS_Encode(short Year, short Month, short Day, short Hour, short Minute, short Second,
                                KDW_TIMESTAMP* Stamp) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Stamp);
        *Stamp = EncodeTimeStamp(Year, Month, Day, Hour, Minute, Second);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_TS_Decode(KDW_TIMESTAMP Stamp, short* Year, short* Month, short* Day, short* Hour,
                                short* Minute, short* Second) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Year, Month, Day, Hour, Minute, Second);
        const CalendarTime t = DecodeTimeStamp(static_cast<int32_t>(Stamp));
        *Year = t.Year;
        *Month = t.Month;
        *Day = t.Day;
        *Hour = t.Hour;
        *Minute = t.Minute;
        *Second = t.Second;
        return 1;
    });
}

KDW_RESULT WINAPI KDW_TS_GetNow(KDW_TIMESTAMP* Stamp) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Stamp);
        *Stamp = NowTimeStamp(Library().Environment->LocalNow());
        return 1;
    });
}

KDW_RESULT WINAPI KDW_TS_GetDaysBetween(KDW_TIMESTAMP Stamp1, KDW_TIMESTAMP Stamp2, unsigned char ByCalendarDay,
                                        long* Days) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Days);
        *Days = DaysBetween(static_cast<int32_t>(Stamp1), static_cast<int32_t>(Stamp2), ByCalendarDay != 0);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_TS_GetTimeBetween(KDW_TIMESTAMP Stamp1, KDW_TIMESTAMP Stamp2, long* Days, short* Hours,
                                        short* Minutes, short* Seconds) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Days, Hours, Minutes, Seconds);
        const TimeDistance d = TimeBetween(static_cast<int32_t>(Stamp1), static_cast<int32_t>(Stamp2));
        *Days = d.Days;
        *Hours = d.Hours;
        *Minutes = d.Minutes;
        *Seconds = d.Seconds;
        return 1;
    });
}

// ---- Sales items --------------------------------------------------------------------------------

KDW_RESULT WINAPI KDW_SI_GetPrice(short Num, short* PriceClass, unsigned char PriceType, float* Price) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kSalesItemBound);
        RequireOutputs(PriceClass, Price);
        int16_t priceClass = 0;
        float price = *Price;  // a price type above 5 leaves the caller's price as it was
        SiGetPrice(Wizard().SalesItems(), Num, PriceType, priceClass, price);
        *PriceClass = priceClass;
        *Price = price;
        return 1;
    });
}

KDW_RESULT WINAPI KDW_SI_GetPrices(short Num, short* PriceClass, float* Price1, float* Price2, float* Price3,
                                   float* Price4, float* ReBuyPrice, float* DiscountPrice) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kSalesItemBound);
        RequireOutputs(PriceClass, Price1, Price2, Price3, Price4, ReBuyPrice, DiscountPrice);
        int16_t priceClass = 0;
        float p1, p2, p3, p4, rebuy, discount;
        SiGetPrices(Wizard().SalesItems(), Num, priceClass, p1, p2, p3, p4, rebuy, discount);
        *PriceClass = priceClass;
        *Price1 = p1;
        *Price2 = p2;
        *Price3 = p3;
        *Price4 = p4;
        *ReBuyPrice = rebuy;
        *DiscountPrice = discount;
        return 1;
    });
}

KDW_RESULT WINAPI KDW_SI_SetPrice(short Num, short PriceClass, unsigned char PriceType, float Price) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kSalesItemBound);
        SiSetPrice(Wizard().SalesItems(), Num, PriceClass, PriceType, Price);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_SI_SetPrices(short Num, short PriceClass, float Price1, float Price2, float Price3, float Price4,
                                   float ReBuyPrice, float DiscountPrice) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kSalesItemBound);
        SiSetPrices(Wizard().SalesItems(), Num, PriceClass, Price1, Price2, Price3, Price4, ReBuyPrice, DiscountPrice);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_SI_ResetPrice(short Num, unsigned char PriceType) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kSalesItemBound);
        SiResetPrice(Wizard().SalesItems(), Num, PriceType);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_SI_ResetPrices(short Num) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kSalesItemBound);
        SiResetPrices(Wizard().SalesItems(), Num);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_SI_UseDiscount(short Num, unsigned char Flag) {
    return Framed([&]() -> int16_t {
        CheckNum(Num, kSalesItemBound);
        SiUseDiscount(Wizard().SalesItems(), Num, Flag);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_RW_ShowRegWizard(short ShowType, short ModuleNum) {
    return Framed([&]() -> int16_t {
        CheckShowWizardArgs(ShowType, ModuleNum);
        TKDWizard& wizard = Wizard();
        const WizardEntry entry = RegWizardEntry(wizard, ShowType);
        HWND owner = GetActiveWindow();
        const WizardClose closed = ShowMainForm(owner, wizard, entry, ModuleNum);
        switch (FinishRegWizard(wizard, closed, entry)) {
        case AfterWizard::PrintOrderForm: PrintOrderFormStep(owner, wizard); return 0;
        case AfterWizard::UploadPending: {
            // 1 only for an order completed now: one the server refused or discarded is not.
            WinFlowPrompts prompts(owner, wizard);
            WinFileLayer files;
            return MaskedResult(UploadPending(prompts, files, wizard).Completed);
        }
        case AfterWizard::Nothing: break;
        }
        return 0;
    });
}

KDW_RESULT WINAPI KDW_RW_ShowLicense(void) {
    return Framed([]() -> int16_t {
        ShowLicenseForm(GetActiveWindow(), Wizard().LicenseText());
        return 1;
    });
}

KDW_RESULT WINAPI KDW_CV_FtpDownload(const char* Url, const char* User, const char* Password, short Port,
                                      unsigned char ShowResult) {
    return Framed([&]() -> int16_t {
        TKDWizard& wizard = Wizard();
        if (Port <= 0) throw EKDWError("The FTP port must be between 1 and 32767.");
        FtpDownloadArgs args;
        args.Url = Text(Url);
        args.UserName = Text(User);
        args.Password = Text(Password);
        args.Port = static_cast<uint16_t>(Port);
        args.ShowResult = ShowResult != 0;
        args.IsSoftware = true;
        args.PostDownloadMessage = wizard.State().PostDownloadMessage;
        return MaskedResult(FtpDownload(GetActiveWindow(), wizard, args));
    });
}

KDW_RESULT WINAPI KDW_RW_ShowPricing(void) {
    return Framed([]() -> int16_t {
        ShowPricingForm(GetActiveWindow(), Wizard());
        return 1;
    });
}

// ---- Version check ------------------------------------------------------------------------------

KDW_RESULT WINAPI KDW_CV_CheckVersion(unsigned char AutoCheck, unsigned char ShowResult, short* Status) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Status);
        *Status = 0;
        TKDWizard& wizard = Wizard();
        WinFlowPrompts prompts(GetActiveWindow(), wizard);
        const VersionCheckReport result = CheckForNewerVersion(prompts, wizard, AutoCheck != 0, ShowResult != 0);
        *Status = result.Status;
        return result.Downloaded ? 1 : 0;
    });
}

KDW_RESULT WINAPI KDW_CV_GetCanCheckVersion(void) {
    return Framed([] { return MaskedResult(Wizard().HasStateFlag(sfVersionInfoReceived)); });
}

KDW_RESULT WINAPI KDW_CV_GetCheckCount(long* Count) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Count);
        *Count = static_cast<long>(Wizard().State().CheckCount);
        return 1;
    });
}

KDW_RESULT WINAPI KDW_CV_GetLastCheckDate(KDW_TIMESTAMP* Stamp) {
    return Framed([&]() -> int16_t {
        RequireOutputs(Stamp);
        // Never checked (0) gives 0.
        *Stamp = DateTimeToTimeStamp(Wizard().State().LastCheckDate);
        return 1;
    });
}

}  // extern "C"
