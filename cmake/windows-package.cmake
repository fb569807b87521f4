# The Windows download: `cpack -G ZIP` in the Windows build folder makes
# timerrechner-<version>-windows-x86_64.zip with timerrechner.exe,
# README.md and LICENSE at its top, ready to unpack anywhere and run from
# cmd or PowerShell. Its file times are SOURCE_DATE_EPOCH
# (cmake/reproducible.cmake); it also records the user and group that own
# the staged files, so only builds by the same user agree byte for byte.
# Nothing here applies to other builds.
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/reproducible.cmake)
    install(TARGETS timerrechner RUNTIME DESTINATION .)
    install(FILES README.md LICENSE DESTINATION .)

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
