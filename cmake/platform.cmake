# KV_MODELICA_PLATFORM: the folder under Resources/Library that Modelica tools search for this
# platform's libraries. The names with a bit count (win64, linux64, darwin64, and the 32-bit
# ones) stand for x86 processors alone; any other processor is named by its architecture and
# its system, as aarch64-linux, so that an ARM build never lands where an x86 tool looks.
string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" kv_processor)
if(WIN32)
  set(kv_system win)
elseif(APPLE)
  set(kv_system darwin)
else()
  set(kv_system linux)
endif()
if(kv_processor MATCHES "^(x86_64|amd64|x64|i[3-6]86|x86)$")
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(kv_platform ${kv_system}64)
  else()
    set(kv_platform ${kv_system}32)
  endif()
else()
  if(kv_processor MATCHES "^(aarch64|arm64)$")
    set(kv_processor aarch64)
  endif()
  if(WIN32)
    set(kv_system windows)
  endif()
  set(kv_platform ${kv_processor}-${kv_system})
endif()
set(KV_MODELICA_PLATFORM "${kv_platform}" CACHE STRING
    "The platform folder under Resources/Library that receives the libraries")
