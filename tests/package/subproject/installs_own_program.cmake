# Installs the project into an emptied PREFIX and fails unless the prefix holds its program
# alone: cmake -DBUILD_DIR=... -DPREFIX=... -P installs_own_program.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                COMMAND_ERROR_IS_FATAL ANY)
file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
if(NOT installed STREQUAL "bin/kv_subproject")
  message(FATAL_ERROR "the install holds ${installed}, not bin/kv_subproject alone")
endif()
