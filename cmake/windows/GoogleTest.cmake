# Stands in for CMake's GoogleTest module in the Windows build (cmake/Windows.cmake puts this
# folder first on CMAKE_MODULE_PATH). gtest_discover_tests() adds one CTest test that runs the
# whole GoogleTest program, named TEST_PREFIX followed by the target's name: discovering the
# cases and running each on its own would start Wine a few hundred times.
function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "NO_PRETTY_TYPES;NO_PRETTY_VALUES"
    "TEST_PREFIX;TEST_SUFFIX;WORKING_DIRECTORY;TEST_LIST;DISCOVERY_TIMEOUT;XML_OUTPUT_DIR;DISCOVERY_MODE"
    "EXTRA_ARGS;PROPERTIES;TEST_FILTER")
  set(name "${arg_TEST_PREFIX}${target}${arg_TEST_SUFFIX}")
  set(directory ${CMAKE_CURRENT_BINARY_DIR})
  if(arg_WORKING_DIRECTORY)
    set(directory ${arg_WORKING_DIRECTORY})
  endif()
  add_test(NAME ${name} COMMAND ${target} ${arg_EXTRA_ARGS} WORKING_DIRECTORY ${directory})
  if(arg_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${arg_PROPERTIES})
  endif()
endfunction()
