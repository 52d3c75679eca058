# The Windows binaries in the Modelica package, beside those of the build machine. A Windows
# (cross) build lists its deliverables in KVReaderWindowsBinaries.cmake (the DLLs, their import
# libraries and the static libraries, and kvread.exe); a build for another platform given that
# build's folder in KV_WINDOWS_BUILD_DIR installs them into Resources/Library/win64 of the same
# package, and kvread.exe into its bin folder:
#   cmake -S . -B build-windows --toolchain cmake/toolchain-mingw64.cmake && cmake --build ...
#   cmake -S . -B build -DKV_WINDOWS_BUILD_DIR=build-windows && cmake --install build ...
# Included after install.cmake, whose package folder it uses.

if(WIN32)
  # the DLLs and their import libraries for tools that load DLLs, the static libraries for
  # tools that link the model with a GNU toolchain
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/KVReaderWindowsBinaries.cmake CONTENT
"set(KV_WINDOWS_PLATFORM ${KV_MODELICA_PLATFORM})
set(KV_WINDOWS_BINARIES
  \"$<TARGET_FILE:KV_JsonReader>\"
  \"$<TARGET_FILE:KV_IniReader>\"
  \"$<TARGET_LINKER_FILE:KV_JsonReader>\"
  \"$<TARGET_LINKER_FILE:KV_IniReader>\"
  \"$<TARGET_PROPERTY:KV_JsonReader_static,KV_ARCHIVE>\"
  \"$<TARGET_PROPERTY:KV_IniReader_static,KV_ARCHIVE>\")
set(KV_WINDOWS_PROGRAMS \"$<TARGET_FILE:kvread>\")
")
  return()
endif()

set(KV_WINDOWS_BUILD_DIR "" CACHE PATH
    "A Windows build whose DLLs, import and static libraries the Modelica package also gets")
if(NOT KV_WINDOWS_BUILD_DIR)
  return()
endif()
set(kv_windows_list "${KV_WINDOWS_BUILD_DIR}/KVReaderWindowsBinaries.cmake")
if(NOT EXISTS "${kv_windows_list}")
  message(FATAL_ERROR "KV_WINDOWS_BUILD_DIR: ${KV_WINDOWS_BUILD_DIR} holds no configured "
                      "Windows build (no KVReaderWindowsBinaries.cmake)")
endif()
include("${kv_windows_list}")
# install checks at install time that the Windows build has been built
install(FILES ${KV_WINDOWS_BINARIES}
        DESTINATION "${KV_MODELICA_PACKAGE_DIR}/Resources/Library/${KV_WINDOWS_PLATFORM}")
# kvread.exe beside the build machine's kvread
install(PROGRAMS ${KV_WINDOWS_PROGRAMS} DESTINATION "${CMAKE_INSTALL_BINDIR}")
