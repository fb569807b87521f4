# Cross build for 32-bit ARM Linux with hardware floating point (armhf)
# (Debian: g++-arm-linux-gnueabihf); see cmake/linux-cross.cmake.
set(linux_triplet arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
