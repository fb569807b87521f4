# Cross build for Linux on IBM Z (s390x, big-endian)
# (Debian: g++-s390x-linux-gnu); see cmake/linux-cross.cmake.
set(linux_triplet s390x-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
