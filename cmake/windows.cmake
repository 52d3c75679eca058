# Windows builds of the readers: DLLs that import only system DLLs and look the Modelica utility
# functions up by name. The static libraries beside them are made as on every platform
# (kv_static_library in cmake/library.cmake) and leave those functions to the final link.

# Programs and DLLs side by side, where Windows looks for the DLLs a program needs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# The DLL of a reader: named as the library (KV_JsonReader.dll, as a tool loads it), the
# functions of its module-definition file and nothing else, and the compiler's runtime
# linked in; the Modelica utility functions are looked up at run time (looked_up_utilities.cpp), so
# it imports only from system DLLs. Its import library is KV_JsonReader.lib, the name a tool
# that links DLLs looks for; GNU linkers take libKV_JsonReader.a before it.
function(kv_windows_reader_dll name definitions)
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib"
                                           LINK_DEPENDS ${definitions})
  target_link_options(${name} PRIVATE -static "LINKER:--exclude-all-symbols" ${definitions})
endfunction()
