# Fails when PROGRAM needs a reader's shared library at run time:
#   cmake -DPROGRAM=... -DREADELF=... -P needs_no_reader.cmake
execute_process(COMMAND "${READELF}" -d "${PROGRAM}" OUTPUT_VARIABLE dynamic
                COMMAND_ERROR_IS_FATAL ANY)
if(dynamic MATCHES "\\(NEEDED\\)[^\n]*KV_")
  message(FATAL_ERROR "${PROGRAM} needs a reader library:\n${dynamic}")
endif()
