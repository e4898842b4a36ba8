/* sample_host: a host program that uses Kdw32.dll the way a vendor's program does, one mode per
** task. Without a mode it initialises the library against the configuration beside it and
** prints what the library reports.
** Usage: sample_host [CONFIG-NAME [INIT-PASSWORD [MODE]]]
**   --tour            every call that needs no customer at the window, each with its result
**   --license         the licence agreement window
**   --order           the ordering wizard (show type 0)
**   --wizard TYPE     the ordering wizard in show type TYPE (0..6)
**   --pricing         the pricing window
**   --resume          what a program does at start-up: send a pending order or confirmation
**   --check-version   a version check now, with the closing message after a download */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kdw32.h"

/* The last-error text: the reason after a result of -1, or a notice after a success. */
static const char *last_error(void) {
    static char text[256];
    char *buffer = text;
    if (KDW_APP_GetLastError(&buffer) != 1) return "(no buffer)";
    return text;
}

/* Prints one call and its result, with the last-error text when it failed; returns the result. */
static KDW_RESULT shown(const char *call, KDW_RESULT result) {
    if (result == -1)
        printf("%-44s = -1  last error: %s\n", call, last_error());
    else
        printf("%-44s = %d\n", call, result);
    return result;
}

static void print_stamp(const char *what, KDW_TIMESTAMP stamp) {
    short y, mo, d, h, mi, s;
    if (stamp == 0)
        printf("    %s: none\n", what);
    else if (KDW_TS_Decode(stamp, &y, &mo, &d, &h, &mi, &s) == 1)
        printf("    %s %ld = %04d-%02d-%02d %02d:%02d:%02d\n", what, (long)stamp, y, mo, d, h, mi, s);
    else
        printf("    %s %ld (cannot decode: %s)\n", what, (long)stamp, last_error());
}

/* Application: versions, the installation's numbers, the upgrade notes. */
static void tour_application(void) {
    short major, minor;
    unsigned short release;
    long a, b;
    KDW_TIMESTAMP stamp;

    printf("\n-- application\n");
    shown("KDW_APP_GetWinSockExists()", KDW_APP_GetWinSockExists());
    if (shown("KDW_RW_GetWizardVersion(&M, &m, &r)", KDW_RW_GetWizardVersion(&major, &minor, &release)) == 1)
        printf("    wizard version %d.%02d release %u\n", major, minor, release);
    if (shown("KDW_APP_GetPublishedVersion(&M, &m, &r)", KDW_APP_GetPublishedVersion(&major, &minor, &release)) == 1)
        printf("    published version %d.%02d release %u\n", major, minor, release);
    if (shown("KDW_APP_GetNetStamp(&s1, &s2)", KDW_APP_GetNetStamp(&a, &b)) == 1)
        printf("    net stamp %ld %ld\n", a, b);
    if (shown("KDW_APP_GetWasNewVersion()", KDW_APP_GetWasNewVersion()) == 1)
        shown("KDW_APP_ResetWasNewVersion()", KDW_APP_ResetWasNewVersion()); /* "what's new" was shown */
    if (shown("KDW_APP_GetVersionUpgradeCount(&n)", KDW_APP_GetVersionUpgradeCount(&a)) == 1)
        printf("    upgrades %ld\n", a);
    if (shown("KDW_APP_GetLastVersionUpgradeDate(&t)", KDW_APP_GetLastVersionUpgradeDate(&stamp)) == 1)
        print_stamp("last upgrade", stamp);
}

/* Buckets and flags: the host's own values, kept in the wizard's saved state. */
static void tour_buckets_and_flags(void) {
    long runs = 0;
    printf("\n-- buckets and flags\n");
    if (shown("KDW_APP_GetUDBucket(0, &v)", KDW_APP_GetUDBucket(0, &runs)) == 1) {
        printf("    bucket 0 (runs of this sample) %ld\n", runs);
        if (shown("KDW_APP_SetUDBucket(0, v + 1, 1)", KDW_APP_SetUDBucket(0, runs + 1, 1)) == 1)
            printf("    bucket 0 now %ld\n", runs + 1);
    }
    shown("KDW_APP_GetUDFlag(3)", KDW_APP_GetUDFlag(3));
    shown("KDW_APP_SetUDFlag(3, 1, 0)", KDW_APP_SetUDFlag(3, 1, 0));
    shown("KDW_APP_GetUDFlag(3)", KDW_APP_GetUDFlag(3));
    shown("KDW_APP_GetUDBucket(16, &v)", KDW_APP_GetUDBucket(16, &runs));
}

/* Order state and licence notes; the start-up resume when it needs no window. */
static void tour_order_state(void) {
    int upload, confirm;
    printf("\n-- order state and licence\n");
    shown("KDW_RW_GetOrderInProgress()", KDW_RW_GetOrderInProgress());
    upload = shown("KDW_RW_GetUploadPending()", KDW_RW_GetUploadPending());
    confirm = shown("KDW_RW_GetConfirmPending()", KDW_RW_GetConfirmPending());
    if (upload == 0 && confirm == 0)
        shown("KDW_RW_ResumeUpload()", KDW_RW_ResumeUpload()); /* nothing pending: no window, 1 */
    else
        printf("%-44s   not called: it would ask the customer (--resume)\n", "KDW_RW_ResumeUpload()");
    shown("KDW_RW_GetLicenseWasShown()", KDW_RW_GetLicenseWasShown());
    shown("KDW_RW_GetLicenseWasDeclined()", KDW_RW_GetLicenseWasDeclined());
    shown("KDW_RW_ResetLicenseWasDeclined()", KDW_RW_ResetLicenseWasDeclined());
    shown("KDW_RW_ResetLicenseWasShown()", KDW_RW_ResetLicenseWasShown()); /* the wizard shows it again */
}

/* Customer details a host already knows, handed to the wizard's customer page. */
static void tour_customer(void) {
    printf("\n-- customer details\n");
    shown("KDW_RW_SetRegUserInfo(\"J\", ...)",
          KDW_RW_SetRegUserInfo("J", "", "Smith", "", 1, "1 Main Street", "", "", "Springfield", "IL", "62701",
                                "j.smith@example.com", "2175550100", "", ""));
    shown("KDW_RW_SetRegUserInfo(\"Jane\", ...)",
          KDW_RW_SetRegUserInfo("Jane", "Q", "Smith", "", 1, "1 Main Street", "", "", "Springfield", "IL", "62701",
                                "j.smith@example.com", "2175550100", "", ""));
}

/* Time stamps: now, a fixed date, distances, and an impossible date. */
static void tour_time_stamps(void) {
    KDW_TIMESTAMP now = 0, y2k = 0, bad = 0;
    long days;
    short h, m, s;
    printf("\n-- time stamps\n");
    if (shown("KDW_TS_GetNow(&t)", KDW_TS_GetNow(&now)) == 1) print_stamp("now", now);
    if (shown("KDW_TS_Encode(2000, 1, 1, 0, 0, 0, &t)", KDW_TS_Encode(2000, 1, 1, 0, 0, 0, &y2k)) == 1)
        print_stamp("2000-01-01", y2k);
    if (shown("KDW_TS_GetDaysBetween(t2000, now, 1, &d)", KDW_TS_GetDaysBetween(y2k, now, 1, &days)) == 1)
        printf("    %ld calendar days since 2000-01-01\n", days);
    if (shown("KDW_TS_GetTimeBetween(now - 90061, now, ...)", KDW_TS_GetTimeBetween(now - 90061, now, &days, &h, &m, &s)) == 1)
        printf("    %ld d %d h %d min %d s\n", days, h, m, s);
    shown("KDW_TS_Encode(2023, 2, 29, 0, 0, 0, &t)", KDW_TS_Encode(2023, 2, 29, 0, 0, 0, &bad));
}

/* Sales-item prices: read all, override and reset item 0, and the checks that refuse. */
static void tour_prices(void) {
    short num, priceClass;
    float p1, p2, p3, p4, rebuy, discount, price;
    char call[64];
    printf("\n-- sales-item prices\n");
    for (num = 0;; ++num) {
        sprintf(call, "KDW_SI_GetPrices(%d, ...)", num);
        if (shown(call, KDW_SI_GetPrices(num, &priceClass, &p1, &p2, &p3, &p4, &rebuy, &discount)) != 1) break;
        printf("    class %d: $%.2f / $%.2f / $%.2f / $%.2f, upgrade $%.2f, discount $%.2f\n", priceClass, p1, p2, p3,
               p4, rebuy, discount);
    }
    if (num == 0) return;
    KDW_SI_GetPrices(0, &priceClass, &p1, &p2, &p3, &p4, &rebuy, &discount);
    shown("KDW_SI_SetPrice(0, 7, 1, Price2 * 0.9)", KDW_SI_SetPrice(0, 7, 1, p2 * 0.9f));
    if (shown("KDW_SI_GetPrice(0, &class, 1, &p)", KDW_SI_GetPrice(0, &priceClass, 1, &price)) == 1)
        printf("    class %d, Price2 $%.2f\n", priceClass, price);
    shown("KDW_SI_SetPrice(0, 7, 4, Price1 + 1)", KDW_SI_SetPrice(0, 7, 4, p1 + 1.0f));
    shown("KDW_SI_SetPrices(0, 7, ..., Price3 > Price2, ...)", KDW_SI_SetPrices(0, 7, p1, p2, p2 + 1.0f, p4, rebuy, discount));
    shown("KDW_SI_UseDiscount(0, 1)", KDW_SI_UseDiscount(0, 1));
    shown("KDW_SI_UseDiscount(0, 0)", KDW_SI_UseDiscount(0, 0));
    shown("KDW_SI_ResetPrice(0, 1)", KDW_SI_ResetPrice(0, 1));
    shown("KDW_SI_ResetPrices(0)", KDW_SI_ResetPrices(0));
    if (shown("KDW_SI_GetPrice(0, &class, 1, &p)", KDW_SI_GetPrice(0, &priceClass, 1, &price)) == 1)
        printf("    class %d, Price2 $%.2f\n", priceClass, price);
}

/* Version check: what earlier checks left, and a check only when it cannot be due. */
static void tour_version_check(void) {
    long count;
    short status = 0;
    KDW_TIMESTAMP last = 0, now = 0;
    printf("\n-- version check\n");
    shown("KDW_CV_GetCanCheckVersion()", KDW_CV_GetCanCheckVersion());
    if (shown("KDW_CV_GetCheckCount(&n)", KDW_CV_GetCheckCount(&count)) == 1) printf("    checks %ld\n", count);
    if (shown("KDW_CV_GetLastCheckDate(&t)", KDW_CV_GetLastCheckDate(&last)) == 1) print_stamp("last check", last);
    /* An automatic check returns at once when the last one was today; else it would ask. */
    if (last != 0 && KDW_TS_GetNow(&now) == 1 && now / 86400 == last / 86400) {
        if (shown("KDW_CV_CheckVersion(1, 0, &status)", KDW_CV_CheckVersion(1, 0, &status)) >= 0)
            printf("    status %d\n", status);
    } else {
        printf("%-44s   not called: a check is due and would ask the customer (--check-version)\n",
               "KDW_CV_CheckVersion(1, 0, &status)");
    }
    shown("KDW_CV_FtpDownload(\"host/file\", 0, 0, 0, 0)", KDW_CV_FtpDownload("host/file", NULL, NULL, 0, 0));
}

static int tour(void) {
    tour_application();
    tour_buckets_and_flags();
    tour_order_state();
    tour_customer();
    tour_time_stamps();
    tour_prices();
    tour_version_check();
    printf("\n-- last error\n");
    printf("KDW_APP_GetLastError(&p): \"%s\"\n", last_error());
    printf("KDW_RW_ShowLastError() shows it in a warning box (not called: it needs a customer)\n");
    return 0;
}

/* A window mode's failure: printed, and shown to the user the way a host would. */
static int failed(const char *call) {
    fprintf(stderr, "%s failed: %s\n", call, last_error());
    KDW_RW_ShowLastError();
    return 1;
}

static int windows(const char *mode, const char *argument) {
    KDW_RESULT r;
    if (strcmp(mode, "--license") == 0) {
        printf("Showing the licence agreement window...\n");
        fflush(stdout);
        if (KDW_RW_ShowLicense() != 1) return failed("KDW_RW_ShowLicense");
        printf("The licence agreement window was closed.\n");
    } else if (strcmp(mode, "--order") == 0 || strcmp(mode, "--wizard") == 0) {
        short showType = (short)(argument ? atoi(argument) : 0);
        printf("Opening the ordering wizard (show type %d)...\n", showType);
        fflush(stdout);
        r = KDW_RW_ShowRegWizard(showType, -1);
        if (r < 0) return failed("KDW_RW_ShowRegWizard");
        printf("The ordering wizard closed with outcome %d.\n", r);
        printf("Agreement declined:      %s\n", KDW_RW_GetLicenseWasDeclined() == 1 ? "yes" : "no");
        printf("Order waiting to upload: %s\n", KDW_RW_GetUploadPending() == 1 ? "yes" : "no");
    } else if (strcmp(mode, "--pricing") == 0) {
        printf("Showing the pricing window...\n");
        fflush(stdout);
        if (KDW_RW_ShowPricing() != 1) return failed("KDW_RW_ShowPricing");
    } else if (strcmp(mode, "--resume") == 0) {
        r = KDW_RW_ResumeUpload();
        if (r < 0) return failed("KDW_RW_ResumeUpload");
        printf("%s\n", r == 1 ? "Nothing is left pending." : "Something is still pending; it is retried at the next start.");
    } else if (strcmp(mode, "--check-version") == 0) {
        short status = 0;
        r = KDW_CV_CheckVersion(0, 1, &status);
        if (r < 0) return failed("KDW_CV_CheckVersion");
        printf("Version check: %s (status %d).\n", r == 1 ? "a newer version was downloaded" : "nothing downloaded", status);
    } else {
        fprintf(stderr, "unknown mode %s\n", mode);
        return 2;
    }
    return 0;
}

int main(int argc, char **argv) {
    const char *config = argc > 1 ? argv[1] : "KDWIZARD.CFG";
    const char *password = argc > 2 ? argv[2] : "";
    const char *mode = argc > 3 ? argv[3] : NULL;
    short major, minor;
    unsigned short release;

    if (KDW_APP_Initialize(config, password) != 1) {
        fprintf(stderr, "KDW_APP_Initialize failed: %s\n", last_error());
        return 1;
    }
    printf("Initialised with %s\n", config);
    if (last_error()[0] != '\0') printf("Notice: %s\n", last_error()); /* e.g. an earlier state copy used */
    if (mode && strcmp(mode, "--tour") == 0) return tour();

    if (KDW_RW_GetWizardVersion(&major, &minor, &release) == 1)
        printf("Wizard version:    %d.%02d release %u\n", major, minor, release);
    if (KDW_APP_GetPublishedVersion(&major, &minor, &release) == 1)
        printf("Published version: %d.%02d release %u\n", major, minor, release);
    {
        KDW_TIMESTAMP now;
        short y, mo, d, h, mi, se;
        if (KDW_TS_GetNow(&now) == 1 && KDW_TS_Decode(now, &y, &mo, &d, &h, &mi, &se) == 1)
            printf("Local time:        %04d-%02d-%02d %02d:%02d:%02d (stamp %ld)\n", y, mo, d, h, mi, se, (long)now);
    }
    {
        short num, priceClass;
        float p1, p2, p3, p4, rebuy, discount;
        for (num = 0; KDW_SI_GetPrices(num, &priceClass, &p1, &p2, &p3, &p4, &rebuy, &discount) == 1; ++num)
            printf("Sales item %2d:     $%.2f / $%.2f / $%.2f / $%.2f, upgrade $%.2f, discount $%.2f\n", num, p1, p2,
                   p3, p4, rebuy, discount);
    }
    {
        long runs = 0;
        if (KDW_APP_GetUDBucket(0, &runs) == 1 && KDW_APP_SetUDBucket(0, runs + 1, 0) == 1)
            printf("Sample host runs:  %ld\n", runs + 1);
        else
            fprintf(stderr, "KDW_APP_SetUDBucket failed: %s\n", last_error());
    }
    return mode ? windows(mode, argc > 4 ? argv[4] : NULL) : 0;
}
