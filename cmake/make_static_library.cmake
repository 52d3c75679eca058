# Makes the static library of a reader, with the surface of its shared library (DLL or ELF
# shared object): the exported names of its linker version script keep their names, and every
# other name its objects define gets a prefix of the library's own (so two readers linked into
# one model never share or clash, and no name of the model is taken). The Modelica utility
# functions and the C runtime are left to the final link; the objects need no C++ runtime, so a
# C compiler can do it. The objects are renamed one by one; they are not joined with ld -r,
# which breaks the unwind table (.pdata) of PE objects.
#   cmake -DOBJCOPY=objcopy -DOBJDUMP=objdump -DNM=nm -DAR=ar -DVERSION_SCRIPT=X.map
#         -DPREFIX=X_ -DOUTPUT=libX.a -P make_static_library.cmake -- OBJECT...
cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}\n${output}")
  endif()
endfunction()

# the objects are the arguments after "--"
set(objects)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(DEFINED first_object)
    list(APPEND objects "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(first_object ${i})
  endif()
endforeach()

file(READ "${VERSION_SCRIPT}" script)
string(REGEX MATCH "global:([^}]*)local:" global "${script}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" exports "${CMAKE_MATCH_1}")

get_filename_component(folder "${OUTPUT}" DIRECTORY)
get_filename_component(stem "${OUTPUT}" NAME_WE)
set(work "${folder}/${stem}.objects")
file(REMOVE_RECURSE "${work}")
file(MAKE_DIRECTORY "${work}")

# the members, numbered so that objects of one file name stay apart
set(members)
set(index 0)
foreach(object IN LISTS objects)
  math(EXPR index "${index} + 1")
  get_filename_component(name "${object}" NAME_WE)
  set(member "${work}/${index}_${name}.o")
  file(COPY_FILE "${object}" "${member}")
  list(APPEND members "${member}")
endforeach()

# every name defined for other objects, but the exports, gets the prefix
execute_process(COMMAND ${NM} --defined-only --extern-only --format=posix ${members}
                OUTPUT_VARIABLE defined COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "(^|\n)[^ \n:]+ [A-Za-z]" defined "${defined}")
set(renames "")
set(seen)
foreach(line IN LISTS defined)
  string(REGEX REPLACE "^\n?([^ ]+) .*" "\\1" name "${line}")
  if(NOT name IN_LIST exports AND NOT name IN_LIST seen)
    list(APPEND seen "${name}")
    string(APPEND renames "${name} ${PREFIX}${name}\n")
  endif()
endforeach()
# ELF: a COMDAT group whose signature is no defined name (the group of a constructor's C1 and
# C2 forms is signed C5) gets the prefix too, else the linker would merge it with a group of
# the same signature from another library or the model and drop the prefixed names it holds
if(READELF)
  execute_process(COMMAND ${READELF} -g --wide ${members} OUTPUT_VARIABLE groups
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "COMDAT group section \\[ *[0-9]+\\] `[^']*' \\[[^]]+\\]" groups
         "${groups}")
  foreach(group IN LISTS groups)
    string(REGEX REPLACE ".*\\[([^]]+)\\]$" "\\1" name "${group}")
    if(NOT name IN_LIST exports AND NOT name IN_LIST seen)
      list(APPEND seen "${name}")
      string(APPEND renames "${name} ${PREFIX}${name}\n")
    endif()
  endforeach()
endif()
file(WRITE "${work}/prefixed.txt" "${renames}")
# An ELF object's COMDAT group (an inline function or variable) is merged by its signature,
# which is the name of a symbol, and so gets the prefix with it. A PE link-once section
# (.text$NAME, say) is merged by the section's name, which objcopy keeps, so those names get
# the prefix as well.
foreach(member IN LISTS members)
  execute_process(COMMAND ${OBJDUMP} --section-headers "${member}" OUTPUT_VARIABLE headers
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "\n +[0-9]+ [^ $\n]+\\$[^ \n]+" sections "${headers}")
  set(options)
  foreach(section IN LISTS sections)
    string(REGEX REPLACE "^\n +[0-9]+ ([^$]+)\\$(.*)" "\\1$\\2" old "${section}")
    string(REGEX REPLACE "^([^$]+)\\$(.*)" "\\1$${PREFIX}\\2" new "${old}")
    # and the section's own symbol, which names its link-once group
    list(APPEND options "--rename-section" "${old}=${new}" "--redefine-sym" "${old}=${new}")
  endforeach()
  run(${OBJCOPY} "--redefine-syms=${work}/prefixed.txt" ${options} "${member}")
endforeach()

file(REMOVE "${OUTPUT}")
run(${AR} rcs "${OUTPUT}" ${members})
