# Install rules (KV_INSTALL). The Modelica package KVReader goes to <prefix>/KVReader
# (KV_INSTALL_MODELICA_DIR moves it) with the libraries, shared and static, in
# Resources/Library/<platform> (cmake/platform.cmake) and the public headers in
# Resources/Include, where a Modelica tool looks by default, and the licence in
# Resources/Licenses; the CMake package KVReader in <libdir>/cmake/KVReader imports the shared
# libraries as KV::JsonReader and KV::IniReader and the static ones as KV::JsonReaderStatic and
# KV::IniReaderStatic; kvreader.pc and kvreader-static.pc go to <libdir>/pkgconfig; kvread goes
# to <prefix>/bin.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KV_INSTALL_MODELICA_DIR "." CACHE STRING
    "Folder, relative to the install prefix, that receives the Modelica package KVReader")
set(KV_INSTALL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/KVReader" CACHE STRING
    "Folder, relative to the install prefix, that receives the CMake package files")

cmake_path(SET KV_MODELICA_PACKAGE_DIR NORMALIZE "${KV_INSTALL_MODELICA_DIR}/KVReader")
set(kv_library_dir "${KV_MODELICA_PACKAGE_DIR}/Resources/Library/${KV_MODELICA_PLATFORM}")
set(kv_include_dir "${KV_MODELICA_PACKAGE_DIR}/Resources/Include")

# One plain file per library, its soname its own name and no version links: a tool links it
# by name, and whatever copies the folder (a tool exporting a model, say) copies all it needs.
# The libraries depend on no library of their own, so they carry no run path.
set_target_properties(KV_JsonReader PROPERTIES EXPORT_NAME JsonReader)
set_target_properties(KV_IniReader PROPERTIES EXPORT_NAME IniReader)

install(DIRECTORY modelica/KVReader DESTINATION "${KV_INSTALL_MODELICA_DIR}")
install(TARGETS KV_JsonReader KV_IniReader EXPORT KVReaderTargets
  LIBRARY DESTINATION "${kv_library_dir}"
  RUNTIME DESTINATION "${kv_library_dir}"
  ARCHIVE DESTINATION "${kv_library_dir}"
  INCLUDES DESTINATION "${kv_include_dir}")
# the reader headers, and the header that generated code includes after them
install(FILES include/KV_JsonReader.h include/KV_IniReader.h include/KV_UtilityTable.h
              include/KV_Version.h include/KV_ModelicaUtilities.h
        DESTINATION "${kv_include_dir}")
# the static libraries beside them, for tools that link the model themselves
install(FILES $<TARGET_PROPERTY:KV_JsonReader_static,KV_ARCHIVE>
              $<TARGET_PROPERTY:KV_IniReader_static,KV_ARCHIVE>
        DESTINATION "${kv_library_dir}")
# kvread, which reads and checks parameter files, in the prefix's bin folder
install(TARGETS kvread RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(EXPORT KVReaderTargets NAMESPACE KV:: DESTINATION "${KV_INSTALL_CMAKE_DIR}")
configure_package_config_file(cmake/install_config.cmake.in
  "${PROJECT_BINARY_DIR}/KVReaderConfig.cmake"
  INSTALL_DESTINATION "${KV_INSTALL_CMAKE_DIR}"
  PATH_VARS KV_MODELICA_PACKAGE_DIR kv_library_dir kv_include_dir)
# before 1.0 a minor version may change the interface
write_basic_package_version_file("${PROJECT_BINARY_DIR}/KVReaderConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/KVReaderConfig.cmake"
              "${PROJECT_BINARY_DIR}/KVReaderConfigVersion.cmake"
        DESTINATION "${KV_INSTALL_CMAKE_DIR}")

# pkg-config: kvreader for the shared libraries, kvreader-static for the archives. The prefix
# is found from the file's own folder, so the installed tree may be moved.
set(KV_INSTALL_PKGCONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/pkgconfig" CACHE STRING
    "Folder, relative to the install prefix, that receives kvreader.pc and kvreader-static.pc")
cmake_path(SET kv_pc_dir NORMALIZE "${KV_INSTALL_PKGCONFIG_DIR}")
string(REGEX REPLACE "/$" "" kv_pc_dir "${kv_pc_dir}")
string(REGEX REPLACE "[^/]+" ".." kv_pc_to_prefix "${kv_pc_dir}")
set(kv_pc_prefix "\${pcfiledir}/${kv_pc_to_prefix}")
foreach(kv_pc IN ITEMS kvreader kvreader-static)
  configure_file(cmake/${kv_pc}.pc.in "${PROJECT_BINARY_DIR}/${kv_pc}.pc" @ONLY)
  install(FILES "${PROJECT_BINARY_DIR}/${kv_pc}.pc" DESTINATION "${KV_INSTALL_PKGCONFIG_DIR}")
endforeach()
