# kvread.exe given a file and names that are not ASCII, as UTF-16 on the Windows command line:
# it must pass them on to the readers as UTF-8 and find the file and the value.
#   cmake -DEMULATOR=... -DKVREAD=kvread.exe -DWORK_DIR=... -P check_utf8_command_line.cmake
cmake_minimum_required(VERSION 3.25)

set(folder "${WORK_DIR}/Prüfstand")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${folder}/größen.ini" "[Pumpe]\nDrehzahl_µ = 1450.5\nName = Kreiselpumpe\n")
file(WRITE "${folder}/größen.json" "{\"Pumpe\": {\"Förderhöhe\": 12.5}}\n")
# names beyond every ANSI code page of Western Windows
file(WRITE "${folder}/Δp_Ventil.json" "{\"Δp\": {\"Nenn\": 0.25}}\n")

# id|expected standard output|the arguments, each after a |
set(runs
  "INI value|1450.5|get|größen.ini|Drehzahl_µ|Pumpe|--real"
  "JSON value|12.5|get|größen.json|Pumpe.Förderhöhe|--real"
  "Greek letters|0.25|get|Δp_Ventil.json|Δp.Nenn|--real"
  "a file in a folder|Kreiselpumpe|get|../Prüfstand/größen.ini|Name|Pumpe"
  "check|größen.ini: loads, no warnings|check|größen.ini")
foreach(run IN LISTS runs)
  string(REPLACE "|" ";" run "${run}")
  list(POP_FRONT run id expected)
  execute_process(COMMAND ${EMULATOR} "${KVREAD}" ${run} WORKING_DIRECTORY "${folder}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  string(REPLACE "\r" "" output "${output}")
  string(STRIP "${output}" output)
  if(NOT status EQUAL 0 OR NOT output STREQUAL expected)
    message(FATAL_ERROR "FAIL ${id}: exit status ${status}, output \"${output}\", expected "
                        "\"${expected}\"; standard error:\n${errors}")
  endif()
  message(STATUS "${id}: ${output}")
endforeach()
