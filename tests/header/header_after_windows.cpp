// The same host source as strict C++.
#include "header_after_windows.c"
