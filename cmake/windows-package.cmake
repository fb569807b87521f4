# The Windows download: `cpack -G ZIP` in the Windows build folder makes
# timerrechner-<version>-windows-x86_64.zip with timerrechner.exe, the page
# timerrechner.html, README.md and LICENSE at its top, ready to unpack
# anywhere: the program runs from cmd or PowerShell, the page in any
# browser. The page is not built here but by the page build (make web,
# with Emscripten), and TIMERRECHNER_PAGE names it; without it the zip
# lacks the page, and configuring warns. Its file times are
# SOURCE_DATE_EPOCH (cmake/reproducible.cmake); it also records the user
# and group that own the staged files, so only builds by the same user
# agree byte for byte.
# Nothing here applies to other builds.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/reproducible.cmake)
    install(TARGETS timerrechner RUNTIME DESTINATION .)
    install(FILES README.md LICENSE DESTINATION .)

    set(TIMERRECHNER_PAGE "" CACHE FILEPATH
        "The page built by make web (build-web/timerrechner.html), put into the zip beside timerrechner.exe")
    if(TIMERRECHNER_PAGE STREQUAL "")
        message(WARNING "The Windows zip will lack the page timerrechner.html: "
            "TIMERRECHNER_PAGE does not name it. Build it with make web and configure with "
            "-DTIMERRECHNER_PAGE=<clone>/build-web/timerrechner.html")
    elseif(NOT EXISTS "${TIMERRECHNER_PAGE}" OR IS_DIRECTORY "${TIMERRECHNER_PAGE}")
        message(FATAL_ERROR "TIMERRECHNER_PAGE names no file: ${TIMERRECHNER_PAGE} (make web builds the page)")
    else()
        message(STATUS "The Windows zip carries the page ${TIMERRECHNER_PAGE}")
        # The zip takes the page as it is when cpack runs: a page built
        # again since configuring goes in as it is then.
        install(FILES "${TIMERRECHNER_PAGE}" DESTINATION . RENAME timerrechner.html)
    endif()

    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_NAME timerrechner)
    set(CPACK_PACKAGE_VENDOR timerrechner)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Console calculator for microcontroller timers")
    set(CPACK_PACKAGE_FILE_NAME "timerrechner-${PROJECT_VERSION}-windows-x86_64")
    set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
    if(NOT CPack_CMake_INCLUDED)
        include(CPack)
    endif()
endif()
