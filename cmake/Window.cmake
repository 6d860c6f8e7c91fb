# The window program pKurswandler1: the window unit with its compiled-in layout, on the
# class-library layer and the resources.
set(KW_LAYOUT_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/uKurswandler1_kfm.cpp)
add_custom_command(
  OUTPUT ${KW_LAYOUT_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/uKurswandler1.kfm -DOUTPUT=${KW_LAYOUT_SOURCE}
          -DSYMBOL=kKurswandler1Layout -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/uKurswandler1.kfm ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
  COMMENT "Compiling in the window layout uKurswandler1.kfm")

# The window unit as a library, so that the window tests build the very same form.
add_library(kw_window STATIC ${PROJECT_SOURCE_DIR}/uKurswandler1.cpp ${PROJECT_SOURCE_DIR}/uKurswandler1.h
                             ${KW_LAYOUT_SOURCE})
target_include_directories(kw_window PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kw_window PUBLIC kw_vcl PRIVATE kw_identity)

add_executable(pKurswandler1 ${PROJECT_SOURCE_DIR}/pKurswandler1.cpp)
target_link_libraries(pKurswandler1 PRIVATE kw_window)
kw_check_hardening(pKurswandler1)
if(WIN32)
  # A window program (no console), its pictures and icon compiled in by windres; the resource
  # objects are linked into each program directly, so that no linker drops them.
  set_target_properties(pKurswandler1 PROPERTIES WIN32_EXECUTABLE ON)
  target_link_libraries(pKurswandler1 PRIVATE kw_win32_resources)
else()
  target_link_libraries(kw_window PUBLIC kw_resources)
endif()
