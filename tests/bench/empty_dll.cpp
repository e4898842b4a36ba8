// A DLL that does nothing: what loading any library costs, for the start-up comparison.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
