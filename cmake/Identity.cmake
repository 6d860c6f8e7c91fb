# Who makes and ships the program, in one place: every file that names the maker, the contact
# address, the homepage or the desktop id is generated from these cache entries. Whoever
# packages the program under their own name sets them when configuring, for example
#   cmake -DKW_MAKER="Beispiel GmbH" -DKW_CONTACT=kurswandler@beispiel.de ...
set(KW_MAKER "Kurswandler-Projekt" CACHE STRING "The maker's name: information message, package, version resources, installers")
set(KW_COPYRIGHT_YEAR "2026" CACHE STRING "The year beside the maker's name")
set(KW_CONTACT "kurswandler@example.org" CACHE STRING "The maker's contact e-mail address")
set(KW_HOMEPAGE "https://example.org/kurswandler/" CACHE STRING "The program's homepage")
set(KW_APP_ID "org.example.Kurswandler" CACHE STRING "Reverse-DNS id of the desktop entry, the metainfo and the Wayland app id")

# The values go into C strings, resource scripts, XML, shell-quoted installer scripts and
# Debian control fields: characters that would need quoting in one of them are refused.
foreach(name KW_MAKER KW_COPYRIGHT_YEAR KW_CONTACT KW_HOMEPAGE KW_APP_ID)
  if("${${name}}" STREQUAL "" OR "${${name}}" MATCHES "[\"\\\\<>&$`\n\r\t]")
    message(FATAL_ERROR "${name} must be a non-empty text without \" \\ < > & $ ` or line breaks: '${${name}}'")
  endif()
endforeach()
if(NOT KW_APP_ID MATCHES "^[A-Za-z][A-Za-z0-9_-]*(\\.[A-Za-z][A-Za-z0-9_-]*)+$")
  message(FATAL_ERROR "KW_APP_ID must be a reverse-DNS name such as org.example.Kurswandler: '${KW_APP_ID}'")
endif()
if(NOT KW_CONTACT MATCHES "^[^ @]+@[^ @]+$")
  message(FATAL_ERROR "KW_CONTACT must be an e-mail address: '${KW_CONTACT}'")
endif()

# The maker with the address, as Debian's Maintainer field and changelog write them.
set(KW_MAINTAINER "${KW_MAKER} <${KW_CONTACT}>")

# The same values for C++ and for resource scripts.
set(KW_IDENTITY_DIR ${CMAKE_BINARY_DIR}/identity)
configure_file(${CMAKE_CURRENT_LIST_DIR}/identity/kurswandler_identity.h.in ${KW_IDENTITY_DIR}/kurswandler_identity.h @ONLY)
add_library(kw_identity INTERFACE)
target_include_directories(kw_identity INTERFACE ${KW_IDENTITY_DIR})
