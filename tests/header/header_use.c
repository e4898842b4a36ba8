/* Compiles kdw32.h as strict C and, through header_use.cpp, as strict C++, links every function
** it declares through the import library, and checks that every function's pointer type takes
** its address, so that a host in either language builds cleanly and finds each one. */
#include <stdio.h>

#include "kdw32.h"

typedef void (*AnyFunction)(void);

static unsigned Resolved(AnyFunction f) { return f != 0; }

int main(void) {
    /* Taken at run time: the address of an imported function is not a constant in C. */
    unsigned declared = 0, typed = 0;
#include "every_declared_function.inc"
#include "every_function_pointer.inc"
    printf("%u functions declared and linked, %u through their pointer types\n", declared, typed);
    return declared == typed ? 0 : 1;
}
