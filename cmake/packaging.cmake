# Installation, the Debian package and the checks of both.
#
#   cmake --install build --prefix ~/.local   # bin/ and share/man/man1/
#   cd build && cpack -G DEB                  # timerrechner_<version>_<arch>.deb
#
# Only the program and its manual are installed; the tests have no install
# rules. The Debian package adds its copyright file and changelog and
# compresses the manual (cmake/debian_files.cmake), and is reproducible
# (cmake/reproducible.cmake).

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/reproducible.cmake)

# Folders that the installation makes get these modes, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS timerrechner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/timerrechner.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(TIMERRECHNER_MAINTAINER "timerrechner maintainers <timerrechner@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_PACKAGE_NAME timerrechner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "timerrechner")
set(CPACK_PACKAGE_CONTACT "${TIMERRECHNER_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "toggle frequencies of microcontroller timers")
set(CPACK_PACKAGE_DESCRIPTION
    "timerrechner is a console calculator for the hardware timers of
microcontrollers. Given the instruction rate, the prescaler values of the
timer, the counter modulus and the postscaler, it lists every toggle
frequency the timer can make, rate / (counter length x prescaler x
postscaler), with the preset to load into the counter. It can list every
combination or only those that divide the rate exactly. Answers are read
from standard input, so it can also be driven from scripts.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TIMERRECHNER_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Debian package's own files, and its manual gzip-compressed; the
# install tree keeps the manual plain.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian_files.cmake)
# The .deb's own members get one mode, whatever the umask.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/deb_member_modes.cmake)

# /usr/share/doc/timerrechner/copyright: LICENSE in Debian's machine-readable
# format. Its copyright line goes in the Copyright field, the permission
# and the disclaimer that follow are the text of the Expat licence, each
# line indented by one space and an empty line written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(Permission .*)$")
    message(FATAL_ERROR "LICENSE: no copyright line followed by the permission notice")
endif()
set(TIMERRECHNER_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" licence)
string(REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REPLACE "\n" "\n " licence "${licence}")
set(TIMERRECHNER_LICENSE_TEXT " ${licence}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/copyright.in
               ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)
set(CPACK_TIMERRECHNER_DEBIAN_COPYRIGHT ${PROJECT_BINARY_DIR}/debian/copyright)
set(CPACK_TIMERRECHNER_DEBIAN_CHANGELOG ${TIMERRECHNER_CHANGELOG})
set(CPACK_TIMERRECHNER_OBJCOPY ${CMAKE_OBJCOPY})

include(CPack)

# The checks run the installed program, so only where it was built for.
if(TIMERRECHNER_TESTS AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME install_tree
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install_test.sh tree ${CMAKE_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${CMAKE_COMMAND}
                     $<TARGET_FILE:timerrechner_tests>)
    set_tests_properties(install_tree PROPERTIES TIMEOUT 60)

    find_program(TIMERRECHNER_DPKG_DEB dpkg-deb)
    find_program(TIMERRECHNER_DPKG_SHLIBDEPS dpkg-shlibdeps)
    if(TIMERRECHNER_DPKG_DEB AND TIMERRECHNER_DPKG_SHLIBDEPS)
        add_test(NAME install_debian_package
                 COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install_test.sh deb ${CMAKE_BINARY_DIR}
                         ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${CMAKE_CPACK_COMMAND}
                         $<TARGET_FILE:timerrechner_tests> ${TIMERRECHNER_SOURCE_DATE_EPOCH})
        set_tests_properties(install_debian_package PROPERTIES TIMEOUT 60 SKIP_RETURN_CODE 77)
        # Where file is missing, the package test says so and is skipped;
        # under CI it fails. Shown with a PATH of the commands it needs up
        # to that check, file not among them.
        add_test(NAME install_debian_package_without_file
                 COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install_without_file_test.sh
                         ${PROJECT_SOURCE_DIR}/tests/install_test.sh)
        set_tests_properties(install_debian_package_without_file PROPERTIES TIMEOUT 15)
    else()
        message(STATUS "dpkg-deb or dpkg-shlibdeps not found: no test of the Debian package")
    endif()

    find_program(TIMERRECHNER_GROFF groff)
    if(TIMERRECHNER_GROFF)
        add_test(NAME manual_page
                 COMMAND sh ${PROJECT_SOURCE_DIR}/tests/manual_test.sh
                         ${PROJECT_SOURCE_DIR}/doc/timerrechner.1
                         $<TARGET_FILE:timerrechner> ${PROJECT_VERSION})
        set_tests_properties(manual_page PROPERTIES TIMEOUT 15)
    else()
        message(STATUS "groff not found: no check of the manual page")
    endif()
endif()
