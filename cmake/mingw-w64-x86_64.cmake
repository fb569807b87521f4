# Cross build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64):
#
#     cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
#     cmake --build build-windows
#
# The program is linked statically, so timerrechner.exe needs no DLL beyond
# the C runtime and KERNEL32 that every Windows has. The win32 thread model
# variant comes first: the program starts no threads, and that variant needs
# no winpthread library at all.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
find_program(CMAKE_CXX_COMPILER
    NAMES ${mingw_triplet}-g++-win32 ${mingw_triplet}-g++-posix ${mingw_triplet}-g++
    REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${mingw_triplet}-windres)

# Host programs are found on the host; libraries and headers only in the
# cross toolchain's own directory beside the compiler's (<prefix>/bin/..),
# never the Linux ones.
get_filename_component(mingw_prefix "${CMAKE_CXX_COMPILER}" DIRECTORY)
get_filename_component(mingw_prefix "${mingw_prefix}" DIRECTORY)
set(CMAKE_FIND_ROOT_PATH "${mingw_prefix}/${mingw_triplet}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The linker writes no time stamp into the PE header (it would be the time
# of the link), so that two builds of the same sources agree byte for byte.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")
