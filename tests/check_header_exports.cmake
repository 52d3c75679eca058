# Holds a public header to its library's export list: the header marks for export exactly the
# names of the list, so that a name added to one and not the other fails on every platform.
#   cmake -DHEADER=include/KV_JsonReader.h -DEXPORT_LIST=face/KV_JsonReader.exports -P this
cmake_minimum_required(VERSION 3.25)

file(STRINGS "${EXPORT_LIST}" listed REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
# a declaration: the mark, its return type, then the name before its parameter list
file(READ "${HEADER}" header)
string(REGEX MATCHALL "KV_[A-Z]+_API[^;(]*[ *](KV_[A-Za-z0-9_]+)[ \n]*\\(" declarations
       "${header}")
set(declared)
foreach(declaration IN LISTS declarations)
  string(REGEX REPLACE ".*[ *](KV_[A-Za-z0-9_]+)[ \n]*\\($" "\\1" name "${declaration}")
  list(APPEND declared ${name})
endforeach()

set(failed FALSE)
foreach(name IN LISTS listed)
  if(NOT name IN_LIST declared)
    message(SEND_ERROR "${EXPORT_LIST} lists ${name}, which ${HEADER} does not declare for export")
    set(failed TRUE)
  endif()
endforeach()
foreach(name IN LISTS declared)
  if(NOT name IN_LIST listed)
    message(SEND_ERROR "${HEADER} declares ${name} for export, which ${EXPORT_LIST} does not list")
    set(failed TRUE)
  endif()
endforeach()
list(LENGTH listed count)
if(NOT failed)
  message(STATUS "${HEADER} declares the ${count} names of ${EXPORT_LIST}")
endif()
