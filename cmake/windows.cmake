# Windows builds of the readers: DLLs that import the Modelica utility functions from
# ModelicaExternalC.dll, and static libraries that leave them to the final link of the model.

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

# lib<name>.a beside the DLL, for tools that link the model themselves: the objects of the DLL,
# their exported names unchanged, every other name given the prefix <name>_, and the Modelica
# utility functions left to the final link. Target <name>_static.
function(kv_windows_static_library name objects version_script)
  set(archive ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/lib${name}.a)
  set(script ${PROJECT_SOURCE_DIR}/windows/make_static_library.cmake)
  set(code $<TARGET_OBJECTS:${objects}> $<TARGET_OBJECTS:kv_shared>
           $<TARGET_OBJECTS:kv_plain_allocation>)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DNM=${CMAKE_NM} -DAR=${CMAKE_AR}
            -DVERSION_SCRIPT=${version_script} -DPREFIX=${name}_ -DOUTPUT=${archive}
            -P ${script} -- ${code}
    DEPENDS ${code} ${version_script} ${script}
    COMMENT "Making the static library lib${name}.a"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name}_static ALL DEPENDS ${archive})
  add_dependencies(${name}_static ${objects} kv_shared kv_plain_allocation)
  set_target_properties(${name}_static PROPERTIES KV_ARCHIVE ${archive})
endfunction()
