// Library entry: releases the wizard when the library unloads.
#include <windows.h>

#include "core/export_frame.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
        case DLL_PROCESS_ATTACH:
            DisableThreadLibraryCalls(instance);
            break;
        case DLL_PROCESS_DETACH:
            // The exit hook: the wizard writes its state and is destroyed, exactly once.
            kdw::ReleaseWizard();
            break;
        default:
            break;
    }
    return TRUE;
}
