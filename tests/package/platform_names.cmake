# The platform folder of each processor and system: cmake -DPLATFORM=cmake/platform.cmake -P ...
# Only x86 builds take the folders with a bit count.
set(CMAKE_SYSTEM_PROCESSOR x86_64)  # the build machine's, which the include names once
set(CMAKE_SIZEOF_VOID_P 8)

include("${PLATFORM}")
# processor | system | pointer bytes | folder
set(cases
  "x86_64|linux|8|linux64" "AMD64|win|8|win64" "x86_64|darwin|8|darwin64"
  "i686|linux|4|linux32" "x86|win|4|win32" "i386|linux|4|linux32"
  "aarch64|linux|8|aarch64-linux" "arm64|darwin|8|aarch64-darwin" "ARM64|win|8|aarch64-windows"
  "riscv64|linux|8|riscv64-linux" "armv7l|linux|4|armv7l-linux" "ppc64le|linux|8|ppc64le-linux")
set(failures 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 processor)
  list(GET fields 1 system)
  list(GET fields 2 bytes)
  list(GET fields 3 expected)
  kv_modelica_platform(folder ${processor} ${system} ${bytes})
  if(NOT folder STREQUAL expected)
    message(SEND_ERROR "${processor} ${system} ${bytes}: ${folder}, expected ${expected}")
  endif()
endforeach()
