# Library code is plain records and free functions: no exceptions, no RTTI.
function(kv_library_code target)
  kv_set_warnings(${target})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
endfunction()

# A reader library: the objects of its face and core, the shared support and the plain
# allocation seam, exporting exactly the names of its export list (cmake/exported_names.cmake)
# and nothing else. For the functions that take no table of the Modelica utility functions,
# the library leaves them undefined and weak: the process that loads it may provide them. On
# Windows the DLL looks them up by name instead (cmake/windows.cmake). A static library is made
# beside it from the same objects; it leaves the utility functions to the final link of the
# model. The library code uses nothing of the C++ runtime, so the C compiler links it: the
# library needs only the C library, and a helper of the compiler's runtime comes from its
# static part. The names it exports are in the property KV_EXPORTS. static_objects are the
# object libraries of the static library: objects, with the exports compiled with KV_STATIC.
function(kv_reader_library name objects static_objects export_list)
  kv_exported_names(${export_list} exports)
  set(version_script ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  kv_write_version_script(${version_script} "${exports}")
  if(WIN32)
    set(utilities kv_looked_up_utilities)
  else()
    set(utilities kv_linked_utilities)
  endif()
  set(object_files)
  foreach(library IN LISTS objects)
    list(APPEND object_files $<TARGET_OBJECTS:${library}>)
  endforeach()
  add_library(${name} SHARED
    ${object_files}
    $<TARGET_OBJECTS:kv_face>
    $<TARGET_OBJECTS:kv_shared>
    $<TARGET_OBJECTS:kv_plain_allocation>
    $<TARGET_OBJECTS:${utilities}>)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE C KV_EXPORTS "${exports}")
  target_link_libraries(${name} INTERFACE $<BUILD_INTERFACE:kv_public_headers>)
  if(WIN32)
    set(definitions ${CMAKE_CURRENT_BINARY_DIR}/${name}.def)
    kv_write_module_definition(${definitions} ${name} "${exports}")
    kv_windows_reader_dll(${name} ${definitions})
  else()
    target_link_options(${name} PRIVATE "LINKER:--version-script=${version_script}")
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${version_script})
  endif()
  set(static_files)
  foreach(library IN LISTS static_objects)
    list(APPEND static_files $<TARGET_OBJECTS:${library}>)
  endforeach()
  kv_static_library(${name} "${static_files}" ${version_script})
  add_dependencies(${name}_static ${static_objects})
endfunction()

# lib<name>.a beside the shared library, for tools that link the model themselves (into an
# executable or into the model's own shared object): the objects of the shared library, their
# exported names unchanged but of hidden visibility (ELF), so that they stay inside the model
# object, every other name given the prefix <name>_, and the Modelica utility functions left to
# the final link, referred to only by the object of the plain create functions. The objects
# are position-independent, so the archive also goes into a shared object. Target <name>_static, its archive in the property KV_ARCHIVE.
function(kv_static_library name object_files version_script)
  if(WIN32)
    set(folder ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  elseif(CMAKE_LIBRARY_OUTPUT_DIRECTORY)
    set(folder ${CMAKE_LIBRARY_OUTPUT_DIRECTORY})
  else()
    set(folder ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(archive ${folder}/lib${name}.a)
  set(kv_readelf "")
  if(NOT WIN32)
    set(kv_readelf ${CMAKE_READELF})  # ELF objects: their COMDAT groups are renamed too
  endif()
  set(script ${PROJECT_SOURCE_DIR}/cmake/make_static_library.cmake)
  set(code ${object_files} $<TARGET_OBJECTS:kv_face> $<TARGET_OBJECTS:kv_shared>
           $<TARGET_OBJECTS:kv_plain_allocation> $<TARGET_OBJECTS:kv_linked_utilities>)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DNM=${CMAKE_NM} -DAR=${CMAKE_AR} -DREADELF=${kv_readelf}
            -DVERSION_SCRIPT=${version_script} -DPREFIX=${name}_ -DOUTPUT=${archive}
            -P ${script} -- ${code}
    DEPENDS ${code} ${version_script} ${script}
    COMMENT "Making the static library lib${name}.a"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name}_static ALL DEPENDS ${archive})
  add_dependencies(${name}_static kv_face kv_shared kv_plain_allocation kv_linked_utilities)
  set_target_properties(${name}_static PROPERTIES KV_ARCHIVE ${archive})
endfunction()
