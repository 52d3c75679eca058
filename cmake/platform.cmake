# KV_MODELICA_PLATFORM: the folder under Resources/Library that Modelica tools search for this
# platform's libraries. The names with a bit count (win64, linux64, darwin64, and the 32-bit
# ones) stand for x86 processors alone; any other processor is named by its architecture and
# its system, as aarch64-linux, so that an ARM build never lands where an x86 tool looks.

# The folder for a build on processor (CMAKE_SYSTEM_PROCESSOR) for system (win, darwin or
# linux) with pointers of bytes bytes (CMAKE_SIZEOF_VOID_P).
function(kv_modelica_platform result processor system bytes)
  string(TOLOWER "${processor}" processor)
  if(processor MATCHES "^(x86_64|amd64|x64|i[3-6]86|x86)$")
    if(bytes EQUAL 8)
      set(${result} ${system}64 PARENT_SCOPE)
    else()
      set(${result} ${system}32 PARENT_SCOPE)
    endif()
    return()
  endif()
  if(processor MATCHES "^(aarch64|arm64)$")
    set(processor aarch64)
  endif()
  if(system STREQUAL "win")
    set(system windows)
  endif()
  set(${result} ${processor}-${system} PARENT_SCOPE)
endfunction()

if(WIN32)
  set(kv_system win)
elseif(APPLE)
  set(kv_system darwin)
else()
  set(kv_system linux)
endif()
kv_modelica_platform(kv_platform "${CMAKE_SYSTEM_PROCESSOR}" ${kv_system} "${CMAKE_SIZEOF_VOID_P}")
set(KV_MODELICA_PLATFORM "${kv_platform}" CACHE STRING
    "The platform folder under Resources/Library that receives the libraries")
