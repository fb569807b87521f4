# Installation, and the checks of it.
#
#   cmake --install build --prefix ~/.local   # bin/ and share/man/man1/
#
# Only the program and its manual are installed; the tests have no install
# rules. Given the page built by `make web` (-DTIMERRECHNER_PAGE=
# build-web/timerrechner.html), the page goes to share/timerrechner/ and a
# desktop entry that opens it in the user's browser to share/applications/.
# The Debian package (debian/) installs through these same rules.

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

set(TIMERRECHNER_PAGE "" CACHE FILEPATH "The page (make web's timerrechner.html), installed with the program")

# Folders that the installation makes get these modes, whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

install(TARGETS timerrechner RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/doc/timerrechner.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TIMERRECHNER_PAGE)
    # The page need not be built yet: it is looked for when installing. The
    # desktop entry names it where it is installed, so it is written then,
    # for the prefix given to the installation (cmake --install --prefix).
    install(FILES ${TIMERRECHNER_PAGE} DESTINATION ${CMAKE_INSTALL_DATADIR}/timerrechner RENAME timerrechner.html)
    install(CODE "
        set(TIMERRECHNER_INSTALLED_PAGE \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/timerrechner/timerrechner.html\")
        configure_file(\"${PROJECT_SOURCE_DIR}/packaging/timerrechner.desktop.in\"
                       \"${PROJECT_BINARY_DIR}/timerrechner.desktop\" @ONLY)")
    install(FILES ${PROJECT_BINARY_DIR}/timerrechner.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()

# The check runs the installed program, so only where it was built for.
if(TIMERRECHNER_TESTS AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME install_tree
             COMMAND sh ${PROJECT_SOURCE_DIR}/tests/install_test.sh tree ${CMAKE_BINARY_DIR}
                     ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${CMAKE_COMMAND}
                     $<TARGET_FILE:timerrechner_tests> "${TIMERRECHNER_PAGE}")
    set_tests_properties(install_tree PROPERTIES TIMEOUT 60)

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
