/* Compiles kdw32.h as strict C and, through header_use.cpp, as strict C++, and links every
** function it declares through the import library, so that a host in either language builds
** cleanly and finds each one. */
#include <stdio.h>

#include "kdw32.h"

typedef void (*AnyFunction)(void);

int main(void) {
    /* Filled at run time: the address of an imported function is not a constant in C. */
    const AnyFunction everyFunction[] = {
#include "every_declared_function.inc"
    };
    printf("%u functions declared and linked\n", (unsigned)(sizeof everyFunction / sizeof everyFunction[0]));
    return 0;
}
