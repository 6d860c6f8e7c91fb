# The number rules' source files with their full paths, for the targets that compile them
# with flags of their own (the libFuzzer targets, whose coverage must reach into them).
function(kw_conversion_source_files out_var)
  get_target_property(sources kw_conversion SOURCES)
  get_target_property(dir kw_conversion SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${dir}/)
  set(${out_var} ${sources} PARENT_SCOPE)
endfunction()
