# The export lists: face/<library>.exports holds the names a reader library exports, one a
# line, and is the only list of them. From it the build makes the ELF version script and the
# Windows module-definition file, and the tests their lists; a test holds the public header to
# it (tests/check_header_exports.cmake).

# The names of list_file, in its order, into out.
function(kv_exported_names list_file out)
  file(STRINGS "${list_file}" names REGEX "^[A-Za-z_][A-Za-z0-9_]*$")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${list_file}")
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# A linker version script that exports names and hides every other name, at path.
function(kv_write_version_script path names)
  set(content "{\n  global:\n")
  foreach(name IN LISTS names)
    string(APPEND content "    ${name};\n")
  endforeach()
  string(APPEND content "  local:\n    *;\n};\n")
  file(CONFIGURE OUTPUT "${path}" CONTENT "${content}" @ONLY)
endfunction()

# A module-definition file that has the DLL library export names, at path.
function(kv_write_module_definition path library names)
  set(content "LIBRARY ${library}\nEXPORTS\n")
  foreach(name IN LISTS names)
    string(APPEND content "    ${name}\n")
  endforeach()
  file(CONFIGURE OUTPUT "${path}" CONTENT "${content}" @ONLY)
endfunction()
