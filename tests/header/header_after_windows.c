/* A host that includes the socket and Windows headers first, then kdw32.h. */
#include <winsock2.h>
#include <windows.h>

#include "kdw32.h"
#include "host_loading.h"

int main(void) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 3;
    WSACleanup();
    return LoadAndAsk();
}
