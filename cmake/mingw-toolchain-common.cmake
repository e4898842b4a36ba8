# Shared part of the MinGW-w64 toolchain files: set KDW_TRIPLET first, then include this.
# The -posix compilers are used: the -win32 ones lack std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KDW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KDW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KDW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KDW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
