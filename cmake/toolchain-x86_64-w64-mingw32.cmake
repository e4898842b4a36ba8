# Cross-compiling the 64-bit Windows build with MinGW-w64; tests run through wine64.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KDW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-toolchain-common.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
