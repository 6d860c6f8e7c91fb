# The native Windows build: mingw-w64 with cmake/toolchain-mingw-i686.cmake or
# cmake/toolchain-mingw-x86_64.cmake; CTest runs the programs under Wine. scripts/build-windows
# configures it with KW_WINDOWS_DEPS, the prefix where it installed GoogleTest and libjpeg
# for the target, so find_package(GTest) and find_package(JPEG) find them there.

set(KW_WINDOWS_DEPS "" CACHE PATH "Prefix holding GoogleTest and libjpeg built for the target")
if(KW_WINDOWS_DEPS)
  list(APPEND CMAKE_FIND_ROOT_PATH ${KW_WINDOWS_DEPS})
endif()

# The Wine prefix the tests run in (scripts/build-windows makes one per target); without it,
# Wine's default prefix or the caller's WINEPREFIX.
set(KW_WINEPREFIX "" CACHE PATH "Wine prefix for the tests")
if(KW_WINEPREFIX)
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${KW_WINEPREFIX} WINEDEBUG=-all ${KW_WINE})
endif()

# The 32-bit programs may use all the address space a 64-bit Windows gives them (4 GiB, not 2):
# a line of a few hundred megabytes still fits into the batch converter's memory.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  add_link_options(-Wl,--large-address-aware)
endif()
