# Library code is plain records and free functions: no exceptions, no RTTI.
function(kv_library_code target)
  kv_set_warnings(${target})
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
endfunction()

# A reader library: its object code, the shared support and the plain allocation seam, exporting
# exactly the names in its linker version script. For the functions that take no table of the
# Modelica utility functions, the library leaves them undefined and weak: the process that
# loads it may provide them. On Windows the DLL looks them up by name instead, and a static
# library is made beside it that leaves them to the final link (cmake/windows.cmake).
# The library code uses nothing of the C++ runtime, so the C compiler links it: the library
# needs only the C library, and a helper of the compiler's runtime comes from its static part.
function(kv_reader_library name objects version_script)
  if(WIN32)
    set(utilities kv_found_utilities)
  else()
    set(utilities kv_bound_utilities)
  endif()
  add_library(${name} SHARED
    $<TARGET_OBJECTS:${objects}>
    $<TARGET_OBJECTS:kv_shared>
    $<TARGET_OBJECTS:kv_plain_allocation>
    $<TARGET_OBJECTS:${utilities}>)
  set_target_properties(${name} PROPERTIES LINKER_LANGUAGE C)
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}>)
  if(WIN32)
    kv_windows_reader_dll(${name})
    kv_windows_static_library(${name} ${objects} ${version_script})
  else()
    target_link_options(${name} PRIVATE "LINKER:--version-script=${version_script}")
    set_target_properties(${name} PROPERTIES LINK_DEPENDS ${version_script})
  endif()
endfunction()
