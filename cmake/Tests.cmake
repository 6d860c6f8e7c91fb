# Every test's name begins with its folder under tests/ and a dot ("conversion.", "vcl." ...),
# so that `ctest -R '^conversion\.'` selects tests/conversion on Linux and under Wine alike.

# The folder under tests/ that a directory is in (tests/resources/win32: resources), or "".
function(kw_test_folder directory out_var)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/tests ${directory})
  set(folder "")
  if(NOT relative MATCHES "^\\.\\.")
    string(REGEX MATCH "^[^/]+" folder "${relative}")
  endif()
  set(${out_var} "${folder}" PARENT_SCOPE)
endfunction()

# kw_gtest_cases(<target> [GROUP <name>] [PROPERTIES <name> <value> ...])
#
# One CTest test per GoogleTest case of <target>, named <folder>.[<group>.]<Suite>.<Case>,
# the case as --gtest_filter names it; GROUP tells apart programs of one folder that run the
# same cases. The cases are listed when ctest reads the tests (not while building), by the
# program itself, under Wine in the Windows build. Parameterised cases keep GoogleTest's own
# names ("Suite/Case/0", or the name the test gives its parameter): GoogleTest's printout of
# a parameter would put addresses into the names.
include(GoogleTest)

function(kw_gtest_cases target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "GROUP" "PROPERTIES")
  kw_test_folder(${CMAKE_CURRENT_SOURCE_DIR} folder)
  if(folder STREQUAL "")
    message(FATAL_ERROR "kw_gtest_cases(${target}) is called outside tests/")
  endif()
  set(prefix ${folder}.)
  if(arg_GROUP)
    string(APPEND prefix ${arg_GROUP}.)
  endif()
  if(CMAKE_CROSSCOMPILING_EMULATOR AND CMAKE_SYSTEM_NAME STREQUAL "Windows")
    # Each case starts Wine anew: without Wine's background processes holding its output,
    # and with LF line ends, which the listing of the cases is read by.
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
                 bash ${PROJECT_SOURCE_DIR}/cmake/windows/run-under-wine.sh ${CMAKE_CROSSCOMPILING_EMULATOR} --)
  endif()
  gtest_discover_tests(${target} TEST_PREFIX ${prefix} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                       NO_PRETTY_TYPES NO_PRETTY_VALUES PROPERTIES ${arg_PROPERTIES})
endfunction()

# Stops the configuration at a test under tests/ whose name does not begin with its folder
# (the tests of kw_gtest_cases are named so by it). Called once, from the top level.
function(kw_check_test_names directory)
  kw_test_folder(${directory} folder)
  get_property(tests DIRECTORY ${directory} PROPERTY TESTS)
  foreach(test IN LISTS tests)
    if(NOT folder STREQUAL "" AND NOT test MATCHES "^${folder}\\.")
      message(FATAL_ERROR "The test '${test}' of ${directory} is to be named ${folder}.<name>, after its folder")
    endif()
  endforeach()
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    kw_check_test_names(${subdirectory})
  endforeach()
endfunction()
