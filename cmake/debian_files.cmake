# Run by cpack on the staged files before it builds a package; only the
# Debian package is changed. It gets what Debian asks of every package and
# the install tree does without:
#
#   usr/share/doc/timerrechner/copyright     the licence, in Debian's
#                                            machine-readable format
#   usr/share/doc/timerrechner/changelog.gz  packaging/debian/changelog,
#                                            gzip -9n (no name, no time)
#   usr/share/man/man1/timerrechner.1.gz     the manual, compressed the
#                                            same way, as Debian ships
#                                            manual pages
#
# and the program loses its .comment section (the compilers' version
# strings), as dh_strip does for Debian's own packages.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

find_program(GZIP_EXECUTABLE gzip REQUIRED)
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(doc "${root}/share/doc/${CPACK_PACKAGE_NAME}")

# Folders and files get their modes here, whatever the umask is.
file(MAKE_DIRECTORY "${doc}")
file(CHMOD "${root}/share/doc" "${doc}" PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER pages INCLUDE REGEX "/share/man/man[^/]+/[^/]+\\.[0-9][^/.]*$")
foreach(page IN LISTS pages)
    execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${page}")
    endif()
endforeach()

file(COPY "${CPACK_TIMERRECHNER_DEBIAN_COPYRIGHT}" DESTINATION "${doc}")
execute_process(COMMAND ${GZIP_EXECUTABLE} -9nc "${CPACK_TIMERRECHNER_DEBIAN_CHANGELOG}"
                OUTPUT_FILE "${doc}/changelog.gz" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${CPACK_TIMERRECHNER_DEBIAN_CHANGELOG}")
endif()
file(CHMOD "${doc}/copyright" "${doc}/changelog.gz" PERMISSIONS
     OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

execute_process(COMMAND ${CPACK_TIMERRECHNER_OBJCOPY} --remove-section=.comment
                        "${root}/bin/${CPACK_PACKAGE_NAME}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "objcopy failed on ${root}/bin/${CPACK_PACKAGE_NAME}")
endif()
