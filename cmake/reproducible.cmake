# The Windows zip is reproducible: the same commit gives the same bytes, in
# any build folder, at any time. Every file time in it is one time,
# SOURCE_DATE_EPOCH: taken from the environment when it is set there,
# otherwise from the date of the commit checked out in the source tree, and
# without git or outside a git work tree from the latest entry of the
# changelog (cmake/changelog.cmake), read by dpkg-parsechangelog. It is
# fixed when CMake configures; a new commit configures again. cpack reads
# it back through cmake/cpack_project_config.cmake. (The Debian package
# takes its times from dpkg-buildpackage, which sets SOURCE_DATE_EPOCH from
# the same changelog.)
include_guard(GLOBAL)

include(${CMAKE_CURRENT_LIST_DIR}/changelog.cmake)

if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(TIMERRECHNER_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
    set(epoch_origin "the environment")
else()
    unset(TIMERRECHNER_SOURCE_DATE_EPOCH)
    find_package(Git QUIET)
    if(GIT_FOUND)
        # Only a work tree whose top is this source tree: sources unpacked
        # into some other repository do not take that one's date.
        # The output is the path of the source tree within the work tree
        # (empty at its top) and the git folder, a line each.
        execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --show-prefix --absolute-git-dir
                        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                        RESULT_VARIABLE status OUTPUT_VARIABLE git_lines ERROR_QUIET
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(status EQUAL 0 AND git_lines MATCHES "^\n([^\n]+)$")
            set(git_dir "${CMAKE_MATCH_1}")
            execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                            RESULT_VARIABLE status OUTPUT_VARIABLE commit_time ERROR_QUIET
                            OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(status EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
                set(TIMERRECHNER_SOURCE_DATE_EPOCH ${commit_time})
                set(epoch_origin "the commit")
                # Configure again after a commit or a checkout.
                if(EXISTS "${git_dir}/logs/HEAD")
                    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                 "${git_dir}/logs/HEAD")
                endif()
            endif()
        endif()
    endif()
    # Debian's own reading of a changelog's date, which dpkg-dev brings
    # along with what building the Debian package needs anyway.
    find_program(TIMERRECHNER_DPKG_PARSECHANGELOG dpkg-parsechangelog)
    if(NOT DEFINED TIMERRECHNER_SOURCE_DATE_EPOCH AND TIMERRECHNER_DPKG_PARSECHANGELOG)
        execute_process(COMMAND ${TIMERRECHNER_DPKG_PARSECHANGELOG} -l ${TIMERRECHNER_CHANGELOG}
                                -S Timestamp
                        RESULT_VARIABLE status OUTPUT_VARIABLE changelog_time ERROR_QUIET
                        OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(status EQUAL 0 AND changelog_time MATCHES "^[0-9]+$")
            set(TIMERRECHNER_SOURCE_DATE_EPOCH ${changelog_time})
            set(epoch_origin "debian/changelog")
        endif()
    endif()
    if(NOT DEFINED TIMERRECHNER_SOURCE_DATE_EPOCH)
        set(TIMERRECHNER_SOURCE_DATE_EPOCH "")
        set(epoch_origin "nowhere: neither git nor dpkg-parsechangelog; the zip takes the time of the build")
    endif()
endif()
message(STATUS "File times in the zip: SOURCE_DATE_EPOCH=${TIMERRECHNER_SOURCE_DATE_EPOCH} (from ${epoch_origin})")

# Every CPACK_ variable reaches cpack in CPackConfig.cmake.
set(CPACK_TIMERRECHNER_SOURCE_DATE_EPOCH ${TIMERRECHNER_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_project_config.cmake)
