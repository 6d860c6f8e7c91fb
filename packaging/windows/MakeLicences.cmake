# Writes LIZENZEN.txt, the licence of the Windows programs and the notices of everything
# linked into them (libjpeg-turbo, the mingw-w64 runtime with winpthreads, the GCC run-time
# libraries), taken from the texts those libraries ship:
#   cmake -DOUTPUT=LIZENZEN.txt -DMAKER=... -DYEAR=... -DCONTACT=... -DLIBJPEG_DOC=<folder>
#         -DMINGW_COPYRIGHT=<file> -DGCC_COPYRIGHT=<file> -P MakeLicences.cmake
# UTF-8 with a byte-order mark and CR LF line ends, as Windows' editors read it.

function(section_of file begin end result)
  file(READ "${file}" text)
  string(FIND "${text}" "${begin}" first)
  if(first LESS 0)
    message(FATAL_ERROR "${file} has no section '${begin}'")
  endif()
  string(SUBSTRING "${text}" ${first} -1 text)
  string(FIND "${text}" "${end}" last)
  if(last LESS 0)
    message(FATAL_ERROR "${file} has no '${end}' after '${begin}'")
  endif()
  string(SUBSTRING "${text}" 0 ${last} text)
  string(STRIP "${text}" text)
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

section_of(${LIBJPEG_DOC}/README.ijg "LEGAL ISSUES\n============" "\nREFERENCES\n==========" ijg)
section_of(${LIBJPEG_DOC}/LICENSE.md "The Modified (3-clause) BSD License" "\nWhy Three Licenses?" bsd)
string(REPLACE "<br>" "" bsd "${bsd}")
section_of(${GCC_COPYRIGHT} "GCC RUNTIME LIBRARY EXCEPTION" "requirements of the license of GCC." gcc)
string(APPEND gcc "requirements of the license of GCC.")
file(READ ${MINGW_COPYRIGHT} mingw)
string(STRIP "${mingw}" mingw)

set(rule "==============================================================================")
set(text "Kurswandler ${VERSION}: Lizenzen und Hinweise / licences and notices
${rule}

Kurswandler
-----------
Copyright ${YEAR} ${MAKER} <${CONTACT}>

Kurswandler ist Freeware: Das Programm darf kostenlos benutzt und unverändert
kostenlos weitergegeben werden. Es wird ohne jede Gewährleistung bereitgestellt.

Kurswandler is freeware: the program may be used free of charge and passed on
unchanged free of charge. It comes without any warranty.

Die Programme pKurswandler1.exe und kurswandler-batch.exe enthalten Teile der
folgenden Bibliotheken, deren Hinweise hier folgen:
The programs pKurswandler1.exe and kurswandler-batch.exe contain parts of the
following libraries, whose notices follow:

- libjpeg-turbo (pKurswandler1.exe): decodes the photograph
- the mingw-w64 runtime and winpthreads (both programs)
- the GCC run-time libraries libgcc and libstdc++ (both programs)

This software is based in part on the work of the Independent JPEG Group.


libjpeg-turbo
${rule}

This software is based in part on the work of the Independent JPEG Group.

${ijg}

${bsd}


The mingw-w64 runtime and winpthreads
${rule}

${mingw}


The GCC run-time libraries (libgcc, libstdc++)
${rule}

They are covered by the GNU General Public License, version 3, with the
following exception, under which programs compiled with GCC may be passed on
under terms of their own choice.

${gcc}
")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 bom)
file(WRITE "${OUTPUT}.tmp" "${bom}${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
