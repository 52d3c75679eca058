# Windows builds of the readers: DLLs that import only system DLLs and look the Modelica utility
# functions up by name, and static libraries that leave them to the final link of the model.

# Programs and DLLs side by side, where Windows looks for the DLLs a program needs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# The DLL of a reader: named as the library (KV_JsonReader.dll, as a tool loads it), the
# functions its public header marks for export and nothing else, and the compiler's runtime
# linked in; the Modelica utility functions are looked up at run time (found_utilities.cpp), so
# it imports only from system DLLs. Its import library is KV_JsonReader.lib, the name a tool
# that links DLLs looks for; GNU linkers take libKV_JsonReader.a before it.
function(kv_windows_reader_dll name)
  set_target_properties(${name} PROPERTIES PREFIX "" IMPORT_PREFIX "" IMPORT_SUFFIX ".lib")
  target_link_options(${name} PRIVATE -static "LINKER:--exclude-all-symbols")
endfunction()

# lib<name>.a beside the DLL, for tools that link the model themselves: the objects of the DLL,
# their exported names unchanged, every other name given the prefix <name>_, and the Modelica
# utility functions left to the final link. Target <name>_static.
function(kv_windows_static_library name objects version_script)
  set(archive ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/lib${name}.a)
  set(script ${PROJECT_SOURCE_DIR}/windows/make_static_library.cmake)
  set(code $<TARGET_OBJECTS:${objects}> $<TARGET_OBJECTS:kv_shared>
           $<TARGET_OBJECTS:kv_plain_allocation> $<TARGET_OBJECTS:kv_bound_utilities>)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DNM=${CMAKE_NM} -DAR=${CMAKE_AR}
            -DVERSION_SCRIPT=${version_script} -DPREFIX=${name}_ -DOUTPUT=${archive}
            -P ${script} -- ${code}
    DEPENDS ${code} ${version_script} ${script}
    COMMENT "Making the static library lib${name}.a"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name}_static ALL DEPENDS ${archive})
  add_dependencies(${name}_static ${objects} kv_shared kv_plain_allocation
                   kv_bound_utilities)
  set_target_properties(${name}_static PROPERTIES KV_ARCHIVE ${archive})
endfunction()
