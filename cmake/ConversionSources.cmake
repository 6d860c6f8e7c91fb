# The number rules' source files with their full paths, for the targets that compile them
# with flags of their own (the libFuzzer targets, whose coverage must reach into them): the
# rules themselves and the exception root they throw from.
function(kw_conversion_source_files out_var)
  set(files)
  foreach(target kw_sysutils kw_conversion)
    get_target_property(sources ${target} SOURCES)
    get_target_property(dir ${target} SOURCE_DIR)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(TRANSFORM sources PREPEND ${dir}/)
    list(APPEND files ${sources})
  endforeach()
  set(${out_var} ${files} PARENT_SCOPE)
endfunction()
