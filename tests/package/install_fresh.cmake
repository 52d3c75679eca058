# Installs the build tree into an emptied prefix: cmake -DBUILD_DIR=... -DPREFIX=...
# [-DCONFIG=...] -P install_fresh.cmake
file(REMOVE_RECURSE "${PREFIX}")
set(config_option)
if(CONFIG)
  set(config_option --config "${CONFIG}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                        ${config_option}
                COMMAND_ERROR_IS_FATAL ANY)
