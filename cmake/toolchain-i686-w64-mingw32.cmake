# Cross-compiling the classic 32-bit Windows build with MinGW-w64 (posix threads).
# No emulator: this machine cannot run 32-bit code, so the 32-bit tests are built but not run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KDW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${KDW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KDW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KDW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KDW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
