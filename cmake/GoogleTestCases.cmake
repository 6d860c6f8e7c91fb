# kw_gtest_cases(<target> <prefix> [PROPERTIES <name> <value> ...])
#
# One CTest test per GoogleTest case of <target>, named <prefix><Suite>.<Case> exactly as
# --gtest_filter names it; <prefix> is the test folder's name and a dot ("conversion."), so
# `ctest -R '^conversion\.'` selects the folder. The cases are listed when ctest reads the
# tests (not while building), by the program itself, under Wine in the Windows build.
# Parameterised cases keep GoogleTest's own names ("Suite/Case/0" or the name the test gives
# its parameter): GoogleTest's printout of a parameter would put addresses into the names.
include(GoogleTest)

function(kw_gtest_cases target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PROPERTIES")
  if(NOT prefix MATCHES "^[a-z0-9_]+\\.([a-z0-9_]+\\.)?$")
    message(FATAL_ERROR "kw_gtest_cases(${target}): the prefix '${prefix}' is not a folder name and a dot")
  endif()
  if(CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_SYSTEM_NAME STREQUAL "Windows")
    # A Windows program writes its line ends as CR LF; the list of cases is read without the CR.
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
                 bash ${PROJECT_SOURCE_DIR}/cmake/windows/without-carriage-returns.sh ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  gtest_discover_tests(${target} TEST_PREFIX ${prefix} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       NO_PRETTY_TYPES NO_PRETTY_VALUES PROPERTIES ${arg_PROPERTIES})
endfunction()
