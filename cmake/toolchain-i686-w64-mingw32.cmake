# Cross-compiling the classic 32-bit Windows build with MinGW-w64. No emulator: this machine
# cannot run 32-bit code, so the win32 preset builds no tests.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KDW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
