# Cross build for 64-bit ARM Linux
# (Debian: g++-aarch64-linux-gnu); see cmake/linux-cross.cmake.
set(linux_triplet aarch64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
