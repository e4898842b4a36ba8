/* What a host that loads Kdw32.dll at run time does, through the header's pointer types: the
** sized last-error call works before initialisation and gives the readiness text after a
** refused call. Returns 0 when all went as documented. */
#include <string.h>

static int LoadAndAsk(void) {
    HMODULE module = LoadLibraryA("Kdw32.dll");
    PFN_KDW_APP_GetLastErrorText text;
    PFN_KDW_RW_GetOrderInProgress inProgress;
    char buffer[256];
    int ok;
    if (!module) return 1;
    /* FARPROC to the function's own type, by way of the generic function type. */
    text = (PFN_KDW_APP_GetLastErrorText)(void (*)(void))GetProcAddress(module, "KDW_APP_GetLastErrorText");
    inProgress = (PFN_KDW_RW_GetOrderInProgress)(void (*)(void))GetProcAddress(module, "KDW_RW_GetOrderInProgress");
    ok = text && inProgress && inProgress() == -1 && text(buffer, (int)sizeof buffer) == 1 &&
         strstr(buffer, "KDW_APP_Initialize") != NULL;
    FreeLibrary(module);
    return ok ? 0 : 2;
}
