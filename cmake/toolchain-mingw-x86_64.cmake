# Native Windows build for x86_64 with mingw-w64 (Debian's g++-mingw-w64-x86-64-posix); the
# programs run under Wine. See toolchain-mingw-common.cmake.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KW_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
