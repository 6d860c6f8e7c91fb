# Shared part of the Windows cross builds (mingw-w64, posix threads), included by
# toolchain-mingw-i686.cmake and toolchain-mingw-x86_64.cmake after they set KW_MINGW_TRIPLET.
# Programs are linked with -static, so they need only the DLLs every Windows has, and
# CTest runs them under Wine (in the prefix KW_WINEPREFIX names, see cmake/Windows.cmake,
# else the caller's WINEPREFIX).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${KW_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KW_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KW_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KW_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# The build machine's pkg-config knows no Windows libraries.
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KW_MINGW_TRIPLET}/lib/pkgconfig)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
find_program(KW_WINE NAMES wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KW_WINE})
