/* A host that includes kdw32.h first, then the socket and Windows headers: kdw32.h must not
** have brought in <windows.h> (winsock2.h refuses to follow it). */
#include "kdw32.h"

#include <winsock2.h>
#include <windows.h>

#include "host_loading.h"

int main(void) {
    WSADATA data;
    if (WSAStartup(MAKEWORD(2, 2), &data) != 0) return 3;
    WSACleanup();
    return LoadAndAsk();
}
