/* sample_host: initialises Kdw32.dll against the configuration beside it and prints what the
** library reports. Usage: sample_host [CONFIG-NAME [INIT-PASSWORD]] */
#include <stdio.h>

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
    return 0;
}
