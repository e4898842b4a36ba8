// The same host source as strict C++.
#include "header_use.c"
