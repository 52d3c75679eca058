# Install rules. The Modelica package KVReader goes to <prefix>/KVReader (KV_INSTALL_MODELICA_DIR
# moves it) with the libraries, shared and static, in Resources/Library/<platform> and the
# public headers in Resources/Include, where a Modelica tool looks by default; the CMake package
# KVReader in <libdir>/cmake/KVReader imports the shared libraries as KV::JsonReader and
# KV::IniReader; kvread goes to <prefix>/bin.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(KV_INSTALL_MODELICA_DIR "." CACHE STRING
    "Folder, relative to the install prefix, that receives the Modelica package KVReader")
set(KV_INSTALL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/KVReader" CACHE STRING
    "Folder, relative to the install prefix, that receives the CMake package files")

# the platform folder names that Modelica tools search under Resources/Library
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(kv_bits 64)
else()
  set(kv_bits 32)
endif()
if(WIN32)
  set(KV_MODELICA_PLATFORM win${kv_bits})
elseif(APPLE)
  set(KV_MODELICA_PLATFORM darwin${kv_bits})
else()
  set(KV_MODELICA_PLATFORM linux${kv_bits})
endif()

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
              include/KV_ModelicaUtilities.h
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
  PATH_VARS KV_MODELICA_PACKAGE_DIR)
# before 1.0 a minor version may change the interface
write_basic_package_version_file("${PROJECT_BINARY_DIR}/KVReaderConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)
install(FILES "${PROJECT_BINARY_DIR}/KVReaderConfig.cmake"
              "${PROJECT_BINARY_DIR}/KVReaderConfigVersion.cmake"
        DESTINATION "${KV_INSTALL_CMAKE_DIR}")
