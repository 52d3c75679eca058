# Cross-compiles for 64-bit Windows with Debian's mingw-w64 toolchain (posix thread model,
# package g++-mingw-w64-x86-64-posix). Test programs run under wine (package wine64), with the
# WINEPREFIX of the caller; ./run.sh windows gives them one of their own.
#   cmake -S . -B build-windows --toolchain cmake/toolchain-mingw64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(kv_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${kv_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${kv_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${kv_triplet}-windres)
set(CMAKE_DLLTOOL ${kv_triplet}-dlltool CACHE FILEPATH "dlltool for Windows import libraries")
set(CMAKE_OBJDUMP ${kv_triplet}-objdump CACHE FILEPATH "objdump for Windows binaries")

# programs from the build machine; libraries, headers and packages only for the target
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# the compiler's runtime goes into each program and DLL, so none needs a DLL of it beside itself
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -static)

# tests and test discovery run the programs under wine
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../windows/run_under_wine.sh)
