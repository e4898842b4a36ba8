/* sample_host: initialises Kdw32.dll against the configuration beside it and prints what the
** library reports; with --license it then shows the licence agreement window, with --order
** the ordering wizard.
** Usage: sample_host [CONFIG-NAME [INIT-PASSWORD [--license | --order]]] */
#include <stdio.h>
#include <string.h>

#include "kdw32.h"

static void print_last_error(const char *what) {
    char text[256];
    char *buffer = text;
    if (KDW_APP_GetLastError(&buffer) == 1)
        fprintf(stderr, "%s failed: %s\n", what, text);
    else
        fprintf(stderr, "%s failed\n", what);
}

int main(int argc, char **argv) {
    const char *config = argc > 1 ? argv[1] : "KDWIZARD.CFG";
    const char *password = argc > 2 ? argv[2] : "";
    short major, minor;
    unsigned short release;

    if (KDW_APP_Initialize(config, password) != 1) {
        print_last_error("KDW_APP_Initialize");
        return 1;
    }
    printf("Initialised with %s\n", config);

    if (KDW_RW_GetWizardVersion(&major, &minor, &release) != 1) {
        print_last_error("KDW_RW_GetWizardVersion");
        return 1;
    }
    printf("Wizard version:    %d.%02d release %u\n", major, minor, release);

    if (KDW_APP_GetPublishedVersion(&major, &minor, &release) != 1) {
        print_last_error("KDW_APP_GetPublishedVersion");
        return 1;
    }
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
        /* A host-defined value kept in the wizard's saved state: how often this sample ran. */
        long runs = 0;
        if (KDW_APP_GetUDBucket(0, &runs) == 1 && KDW_APP_SetUDBucket(0, runs + 1, 0) == 1)
            printf("Sample host runs:  %ld\n", runs + 1);
        else
            print_last_error("KDW_APP_SetUDBucket");
    }
    if (argc > 3 && strcmp(argv[3], "--license") == 0) {
        printf("Showing the licence agreement window...\n");
        fflush(stdout);
        if (KDW_RW_ShowLicense() != 1) {
            print_last_error("KDW_RW_ShowLicense");
            return 1;
        }
        printf("The licence agreement window was closed.\n");
    }
    if (argc > 3 && strcmp(argv[3], "--order") == 0) {
        short outcome;
        printf("Opening the ordering wizard...\n");
        fflush(stdout);
        outcome = KDW_RW_ShowRegWizard(0, -1);
        if (outcome < 0) {
            print_last_error("KDW_RW_ShowRegWizard");
            return 1;
        }
        printf("The ordering wizard closed with outcome %d.\n", outcome);
        printf("Agreement declined:      %s\n", KDW_RW_GetLicenseWasDeclined() == 1 ? "yes" : "no");
        printf("Order waiting to upload: %s\n", KDW_RW_GetUploadPending() == 1 ? "yes" : "no");
    }
    return 0;
}
