// The same host source as strict C++.
#include "header_before_windows.c"
