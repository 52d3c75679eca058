# KV::JsonReaderStatic and KV::IniReaderStatic: the static libraries for a project that adds
# KVReader with add_subdirectory, as the installed CMake package gives them to find_package.
# The archives are made by a custom command, so each target is an interface that links its
# archive and waits for it. The program that links one defines the Modelica utility functions.
foreach(kv_library IN ITEMS JsonReader IniReader)
  add_library(KV_${kv_library}StaticLink INTERFACE)
  target_link_libraries(KV_${kv_library}StaticLink INTERFACE
    $<BUILD_INTERFACE:$<TARGET_PROPERTY:KV_${kv_library}_static,KV_ARCHIVE>> kv_public_headers)
  add_dependencies(KV_${kv_library}StaticLink KV_${kv_library}_static)
  add_library(KV::${kv_library}Static ALIAS KV_${kv_library}StaticLink)
endforeach()
