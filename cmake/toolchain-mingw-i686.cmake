# Native Windows build for i686 with mingw-w64 (Debian's g++-mingw-w64-i686-posix); the
# programs run under Wine. See toolchain-mingw-common.cmake.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(KW_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-common.cmake)
