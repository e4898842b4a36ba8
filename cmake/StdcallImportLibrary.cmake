# 32-bit only: rewrites the import library so that callers compiled against kdw32.h (whose
# WINAPI functions the compiler names _Name@N) link to the undecorated names the DLL exports.
# The argument sizes N are taken from the compiled definitions themselves.
execute_process(COMMAND ${NM} ${OBJECTS} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${OBJECTS}")
endif()
file(STRINGS ${DEF} def_lines REGEX "^[ \t]+KDW_")
set(decorated "LIBRARY Kdw32\nEXPORTS\n")
foreach(line ${def_lines})
  string(STRIP "${line}" name)
  string(REGEX MATCH " T _${name}@[0-9]+" found "${symbols}")
  if(NOT found)
    message(FATAL_ERROR "No stdcall definition of ${name} found")
  endif()
  string(REGEX REPLACE "^ T _" "" found "${found}")
  string(APPEND decorated "    ${found}\n")
endforeach()
file(WRITE ${WORK_DIR}/kdw32-stdcall.def "${decorated}")
execute_process(COMMAND ${DLLTOOL} --kill-at -d ${WORK_DIR}/kdw32-stdcall.def -D Kdw32.dll -l ${IMPLIB}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dlltool failed to write ${IMPLIB}")
endif()
