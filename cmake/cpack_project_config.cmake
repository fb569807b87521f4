# Read by cpack for every package it makes (CPACK_PROJECT_CONFIG_FILE).
# cpack gives each file in a package the time SOURCE_DATE_EPOCH when that
# is in its environment: the one set there wins, else the one CMake found
# (cmake/reproducible.cmake). The times in a zip are local times, so the
# time zone is fixed as well.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT CPACK_TIMERRECHNER_SOURCE_DATE_EPOCH STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} "${CPACK_TIMERRECHNER_SOURCE_DATE_EPOCH}")
endif()
set(ENV{TZ} UTC)
