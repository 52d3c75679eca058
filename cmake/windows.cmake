# Windows builds of the readers: DLLs that import the Modelica utility functions from
# ModelicaExternalC.dll. The static libraries beside them are made as on every platform
# (kv_static_library in cmake/library.cmake).

if(NOT CMAKE_DLLTOOL)
  find_program(CMAKE_DLLTOOL NAMES dlltool REQUIRED)
endif()

# Programs and DLLs side by side, where Windows looks for the DLLs a program needs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# The import library for ModelicaExternalC.dll, made from our own list of its three functions.
set(KV_MODELICA_IMPORTS ${PROJECT_BINARY_DIR}/windows/libModelicaExternalC.imports.a)
set(kv_modelica_definitions ${PROJECT_SOURCE_DIR}/windows/ModelicaExternalC.def)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/windows)
add_custom_command(OUTPUT ${KV_MODELICA_IMPORTS}
  COMMAND ${CMAKE_DLLTOOL} --input-def ${kv_modelica_definitions}
          --dllname ModelicaExternalC.dll --output-lib ${KV_MODELICA_IMPORTS}
  DEPENDS ${kv_modelica_definitions}
  COMMENT "Making the import library for ModelicaExternalC.dll"
  VERBATIM)
add_custom_target(kv_modelica_imports DEPENDS ${KV_MODELICA_IMPORTS})

# The DLL of a reader: named as the library (KV_JsonReader.dll, as a tool loads it), the five
# functions its public header marks for export and nothing else, the compiler's runtime linked
# in, and the Modelica utility functions imported from ModelicaExternalC.dll. Its import
# library is KV_JsonReader.lib, the name a tool that links DLLs looks for; GNU linkers take
# libKV_JsonReader.a before it.
function(kv_windows_reader_dll name)
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
  target_link_options(${name} PRIVATE -static "LINKER:--exclude-all-symbols")
  target_link_libraries(${name} PRIVATE ${KV_MODELICA_IMPORTS})
  add_dependencies(${name} kv_modelica_imports)
endfunction()
