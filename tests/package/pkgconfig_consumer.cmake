# A C program of its own built with the flags pkg-config gives for the installed tree, as a
# Makefile project would: `cc consumer.c $(pkg-config --cflags --libs kvreader)`, once with
# kvreader (shared libraries) and once with kvreader-static, each run on the package's examples.
#   cmake -DPREFIX=... -DCC=... -DPKG_CONFIG=... -DSOURCE=... -DWORK=... -DREADELF=...
#         [-DFLAGS=...] -P pkgconfig_consumer.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(ENV{PKG_CONFIG_PATH} "${PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_LIBDIR} "${PREFIX}/lib/pkgconfig")  # this tree's files alone
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
foreach(module IN ITEMS kvreader kvreader-static)
  execute_process(COMMAND "${PKG_CONFIG}" --exists --print-errors "${module} = 0.1.0"
                  COMMAND_ERROR_IS_FATAL ANY)
  foreach(part IN ITEMS cflags libs)
    execute_process(COMMAND "${PKG_CONFIG}" --${part} ${module} OUTPUT_VARIABLE ${part}
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(${part} UNIX_COMMAND "${${part}}")
  endforeach()
  set(program "${WORK}/${module}_consumer")
  set(exports)
  if(module STREQUAL "kvreader")
    # the shared libraries bind the Modelica utility functions from the executable, and find
    # the libraries by the run path that the program is given
    execute_process(COMMAND "${PKG_CONFIG}" --variable=libdir ${module} OUTPUT_VARIABLE libdir
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(exports -rdynamic "-Wl,-rpath,${libdir}")
  endif()
  execute_process(COMMAND "${CC}" -std=c99 ${flags} ${cflags} "${SOURCE}" -o "${program}"
                          ${exports} ${libs}
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND "${program}" "${PREFIX}/KVReader/Resources/Examples"
                  OUTPUT_VARIABLE output RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT output STREQUAL "KVReader 0.1.0\nmax = 1\nradius = 0.15\n")
    message(FATAL_ERROR "${module}: exit ${status}, output:\n${output}")
  endif()
  message(STATUS "${module}: ${output}")
endforeach()
# the static program carries the readers: it needs no reader library at run time
execute_process(COMMAND "${READELF}" -d "${WORK}/kvreader-static_consumer"
                OUTPUT_VARIABLE dynamic COMMAND_ERROR_IS_FATAL ANY)
if(dynamic MATCHES "\\(NEEDED\\)[^\n]*KV_")
  message(FATAL_ERROR "the kvreader-static program needs a reader library:\n${dynamic}")
endif()
