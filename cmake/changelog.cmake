# The one changelog, debian/changelog: the Debian package installs it, and
# its latest entry names the version. That version must be the project's
# (PROJECT_VERSION), or the build stops here: a release changes both.
include_guard(GLOBAL)

set(TIMERRECHNER_CHANGELOG ${PROJECT_SOURCE_DIR}/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TIMERRECHNER_CHANGELOG})
file(STRINGS ${TIMERRECHNER_CHANGELOG} changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${PROJECT_NAME} \\(([^)]+)\\) ")
    message(FATAL_ERROR "debian/changelog: its first line is no entry of ${PROJECT_NAME}: ${changelog_top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "debian/changelog is at version ${CMAKE_MATCH_1}, the project at ${PROJECT_VERSION}: "
                        "give the changelog an entry for ${PROJECT_VERSION}, or the project its version")
endif()
