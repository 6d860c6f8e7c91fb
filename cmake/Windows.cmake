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

# One CTest test per GoogleTest program instead of one per case: each test starts Wine anew.
list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)

# What the Windows build has: the UTF-16 conversion at the wide API, the number rules, the
# batch converter, the window program on the Win32 backend of the layer, the installer, and
# the tests that run under Wine.
find_package(JPEG REQUIRED)
add_subdirectory(utf16)
add_subdirectory(conversion)
add_subdirectory(resources/win32)
add_subdirectory(tools)
add_subdirectory(vcl)
include(cmake/Window.cmake)
add_subdirectory(packaging/windows)
if(BUILD_TESTING)
  add_subdirectory(tests/utf16)
  add_subdirectory(tests/conversion)
  add_subdirectory(tests/tools)
  add_subdirectory(tests/reference)
  add_subdirectory(tests/resources/win32)
  add_subdirectory(tests/pixels)
  add_subdirectory(tests/vcl)
  add_subdirectory(tests/win32)
endif()
