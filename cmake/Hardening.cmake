# Debian's hardening for every build (lintian's hardening tags are the measure): a stack
# protector, fortified libc calls, full RELRO with immediate binding, and control-flow
# protection where the target has it. Each flag is taken only when this compiler or linker
# accepts it, so cross builds and Windows builds take what applies to them.
# -DKW_HARDENING=OFF leaves all of it out.
option(KW_HARDENING "Build with Debian's hardening flags" ON)

include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# The flag for compiling and linking (a stack protector may need a run-time library) when
# the compiler accepts it.
function(kw_harden_with_compiler_flag flag)
  string(MAKE_C_IDENTIFIER "KW_COMPILER_HAS${flag}" accepted)
  check_cxx_compiler_flag(${flag} ${accepted})
  if(${accepted})
    add_compile_options(${flag})
    add_link_options(${flag})
  endif()
endfunction()

function(kw_harden_with_linker_flag flag)
  string(MAKE_C_IDENTIFIER "KW_LINKER_HAS${flag}" accepted)
  check_linker_flag(CXX ${flag} ${accepted})
  if(${accepted})
    add_link_options(${flag})
  endif()
endfunction()

# Under the sanitizers the libc calls stay unfortified: they would bypass the sanitizers'
# own checks of those calls.
function(kw_sanitized result)
  if(KW_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    set(${result} TRUE PARENT_SCOPE)
  else()
    set(${result} FALSE PARENT_SCOPE)
  endif()
endfunction()

if(KW_HARDENING)
  kw_harden_with_compiler_flag(-fstack-protector-strong)
  kw_harden_with_compiler_flag(-fcf-protection)
  kw_sanitized(sanitized)
  if(NOT sanitized)
    # Fortified calls need optimisation; without it glibc would warn about them.
    # Undefined first, so that a -D_FORTIFY_SOURCE from the environment (dpkg-buildflags)
    # is not redefined with another value.
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  endif()
  kw_harden_with_linker_flag(-Wl,-z,relro)
  kw_harden_with_linker_flag(-Wl,-z,now)
endif()

# The probe: one call whose buffer size is known when compiling, built with the project's
# flags, shows the fortification for programs whose own calls have no size to check.
kw_sanitized(kw_hardening_sanitized)
set(KW_HARDENING_CHECKED OFF)
if(KW_HARDENING AND NOT WIN32 AND NOT kw_hardening_sanitized
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(KW_HARDENING_CHECKED ON)
  add_executable(kw_hardening_probe ${CMAKE_CURRENT_LIST_DIR}/hardening-probe.cpp)
endif()

# A test that the built program carries the hardening, read from the binary with readelf.
function(kw_check_hardening program)
  if(KW_HARDENING_CHECKED AND BUILD_TESTING)
    add_test(NAME packaging.hardening.${program}
             COMMAND ${PROJECT_SOURCE_DIR}/packaging/check-hardening.sh
                     --fortify-witness $<TARGET_FILE:kw_hardening_probe> $<TARGET_FILE:${program}>)
  endif()
endfunction()
