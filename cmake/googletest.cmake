# GoogleTest for the tests, when it is there: the program itself needs
# none of it, so a machine without it still builds and runs the calculator,
# and `make test` says in one line what to install.
#
# A prebuilt GoogleTest works only with the C++ library it was built with
# (Debian's with libstdc++). A build against libc++
# (-DCMAKE_CXX_FLAGS=-stdlib=libc++) builds GoogleTest from its sources
# instead, found in TIMERRECHNER_GTEST_SOURCE_DIR (Debian's googletest
# package puts them in /usr/src/googletest).
#
# Sets TIMERRECHNER_HAVE_GTEST; without GoogleTest, writes the line that
# `make test` shows to tests-unavailable.txt in the build folder.

include(CheckCXXSourceCompiles)
check_cxx_source_compiles([=[
#include <version>
#ifndef _LIBCPP_VERSION
#error "not libc++"
#endif
int main() { return 0; }
]=] TIMERRECHNER_USES_LIBCXX)

set(TIMERRECHNER_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for the tests when the C++ library is libc++")

set(TIMERRECHNER_HAVE_GTEST OFF)
set(missing_gtest_line "the tests need GoogleTest: install the Debian package libgtest-dev")
if(CMAKE_DISABLE_FIND_PACKAGE_GTest)
    # Asked to do without, as on a machine that lacks it.
elseif(TIMERRECHNER_USES_LIBCXX)
    set(missing_gtest_line "the tests with libc++ need GoogleTest's sources in ${TIMERRECHNER_GTEST_SOURCE_DIR}: install the Debian package googletest")
    if(EXISTS ${TIMERRECHNER_GTEST_SOURCE_DIR}/CMakeLists.txt)
        set(BUILD_GMOCK OFF CACHE BOOL "Build GoogleMock with GoogleTest" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "Install GoogleTest with the project" FORCE)
        add_subdirectory(${TIMERRECHNER_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest
                         EXCLUDE_FROM_ALL)
        # Its headers as system headers, as a prebuilt one's are: the
        # tests' warnings are about the tests.
        foreach(library IN ITEMS gtest gtest_main)
            get_target_property(headers ${library} INTERFACE_INCLUDE_DIRECTORIES)
            set_target_properties(${library} PROPERTIES INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${headers}")
        endforeach()
        if(NOT TARGET GTest::gtest_main)
            add_library(GTest::gtest_main ALIAS gtest_main)
        endif()
        set(TIMERRECHNER_HAVE_GTEST ON)
    endif()
else()
    find_package(GTest)
    if(GTest_FOUND)
        set(TIMERRECHNER_HAVE_GTEST ON)
    endif()
endif()

set(unavailable_file ${CMAKE_BINARY_DIR}/tests-unavailable.txt)
if(TIMERRECHNER_HAVE_GTEST)
    file(REMOVE ${unavailable_file})
else()
    message(STATUS "No tests: ${missing_gtest_line}")
    file(WRITE ${unavailable_file} "make test: ${missing_gtest_line}\n")
endif()
