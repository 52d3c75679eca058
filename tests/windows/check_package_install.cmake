# Installs the Modelica package as a release would: a build for the build machine, given this
# Windows build in KV_WINDOWS_BUILD_DIR, installed into a fresh prefix. Resources/Library/win64
# must then hold exactly the Windows build's DLLs and static libraries, unchanged, beside the
# build machine's own folder, and bin the Windows build's kvread.exe.
#   cmake -DSOURCE_DIR=... -DWINDOWS_BUILD_DIR=... -DWORK_DIR=... -P check_package_install.cmake
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "FAIL: ${ARGN}\n${output}")
  endif()
endfunction()

set(build "${WORK_DIR}/native")
set(prefix "${WORK_DIR}/prefix")
file(REMOVE_RECURSE "${prefix}")
# the build machine's own compilers, not the cross toolchain of this build
run(${CMAKE_COMMAND} -E env --unset=CC --unset=CXX --unset=CMAKE_TOOLCHAIN_FILE
    ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -DCMAKE_BUILD_TYPE=Release
    -DKV_BUILD_TESTS=OFF "-DKV_WINDOWS_BUILD_DIR=${WINDOWS_BUILD_DIR}")
# what the install takes: the libraries, shared and static, and kvread
run(${CMAKE_COMMAND} --build "${build}" --target KV_JsonReader KV_IniReader
    KV_JsonReader_static KV_IniReader_static kvread)
run(${CMAKE_COMMAND} --install "${build}" --prefix "${prefix}")

include("${WINDOWS_BUILD_DIR}/KVReaderWindowsBinaries.cmake")
set(library "${prefix}/KVReader/Resources/Library")
file(GLOB installed RELATIVE "${library}/${KV_WINDOWS_PLATFORM}"
     "${library}/${KV_WINDOWS_PLATFORM}/*")
list(SORT installed)
set(expected)
foreach(binary IN LISTS KV_WINDOWS_BINARIES)
  get_filename_component(name "${binary}" NAME)
  list(APPEND expected "${name}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${binary}"
                          "${library}/${KV_WINDOWS_PLATFORM}/${name}" RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "FAIL: ${name} in ${KV_WINDOWS_PLATFORM} is not the Windows build's")
  endif()
endforeach()
list(SORT expected)
if(NOT installed STREQUAL expected)
  message(FATAL_ERROR "FAIL: ${KV_WINDOWS_PLATFORM} holds [${installed}], not [${expected}]")
endif()

foreach(program IN LISTS KV_WINDOWS_PROGRAMS)
  get_filename_component(name "${program}" NAME)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${program}" "${prefix}/bin/${name}"
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "FAIL: bin/${name} is not the Windows build's")
  endif()
endforeach()

file(GLOB platforms RELATIVE "${library}" "${library}/*")
list(LENGTH platforms count)
if(NOT count EQUAL 2 OR NOT KV_WINDOWS_PLATFORM IN_LIST platforms)
  message(FATAL_ERROR "FAIL: Resources/Library holds [${platforms}], not the two platforms")
endif()
message(STATUS "Resources/Library holds ${platforms}; ${KV_WINDOWS_PLATFORM}: ${installed}")
