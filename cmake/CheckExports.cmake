# Fails the build when the DLL's export table differs from the .def file, when a name is
# decorated (stdcall "@N"), or when an exported name is not declared in the public header.
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${DLL}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(\t[^\n]*\n)*" table "${dump}")
# Brackets confuse CMake lists: drop them, then take the name after each ordinal.
string(REPLACE "[" " " table "${table}")
string(REPLACE "]" " " table "${table}")
string(REGEX MATCHALL "\t +[0-9]+ +[A-Za-z_][A-Za-z0-9_@]*" entries "${table}")
set(exported "")
foreach(e ${entries})
  string(REGEX REPLACE "^\t +[0-9]+ +" "" name "${e}")
  list(APPEND exported ${name})
endforeach()

file(STRINGS ${DEF} def_lines REGEX "^[ \t]+KDW_")
set(expected "")
foreach(line ${def_lines})
  string(STRIP "${line}" name)
  list(APPEND expected ${name})
endforeach()

list(SORT exported)
list(SORT expected)
if(NOT exported STREQUAL expected)
  message(FATAL_ERROR "Export table of ${DLL}:\n  ${exported}\nexpected (from ${DEF}):\n  ${expected}")
endif()

file(READ ${HEADER} header)
foreach(name ${expected})
  if(NOT header MATCHES "WINAPI ${name}\\(")
    message(FATAL_ERROR "${name} is exported but not declared in ${HEADER}")
  endif()
endforeach()
list(LENGTH exported n)
message(STATUS "${DLL}: ${n} undecorated exports, all declared in kdw32.h")
