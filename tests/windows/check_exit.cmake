# Runs a program (under the emulator of a cross build) that must end with a given exit status
# and a given text on standard error.
#   cmake -DEMULATOR=... -DSTATUS=1 -DMESSAGE=text -P check_exit.cmake -- PROGRAM ARGUMENT...
set(command)
set(after_dashes FALSE)
foreach(index RANGE ${CMAKE_ARGC})
  if(after_dashes AND DEFINED CMAKE_ARGV${index})
    list(APPEND command "${CMAKE_ARGV${index}}")
  elseif("${CMAKE_ARGV${index}}" STREQUAL "--")
    set(after_dashes TRUE)
  endif()
endforeach()
execute_process(COMMAND ${EMULATOR} ${command} RESULT_VARIABLE status ERROR_VARIABLE errors
                OUTPUT_VARIABLE output)
string(REPLACE "\r" "" errors "${errors}")
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; standard error:\n${errors}")
endif()
string(FIND "${errors}" "${MESSAGE}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks \"${MESSAGE}\":\n${errors}")
endif()
message(STATUS "exit status ${status} and the message on standard error, as expected")
