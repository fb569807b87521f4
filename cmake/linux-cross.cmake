# Cross build for Linux on another processor with Debian's cross compilers
# (g++-<triplet>). Each host's toolchain file sets linux_triplet and
# CMAKE_SYSTEM_PROCESSOR and includes this one:
#
#     cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
#     cmake --build build-aarch64
#
# The program is linked statically, so it runs under qemu-user without the
# host's libraries (qemu-aarch64 build-aarch64/timerrechner); tools/check-hosts.sh
# builds every host and runs its transcripts so.
set(CMAKE_SYSTEM_NAME Linux)

find_program(CMAKE_CXX_COMPILER NAMES ${linux_triplet}-g++ REQUIRED)

# Host programs are found on the host; libraries and headers only in the
# cross toolchain's own directory beside the compiler's (<prefix>/bin/..),
# never the build machine's.
get_filename_component(linux_cross_prefix "${CMAKE_CXX_COMPILER}" DIRECTORY)
get_filename_component(linux_cross_prefix "${linux_cross_prefix}" DIRECTORY)
set(CMAKE_FIND_ROOT_PATH "${linux_cross_prefix}/${linux_triplet}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
