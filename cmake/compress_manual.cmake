# Run by cpack on the staged files before it builds a package: a Debian
# package carries its manual pages compressed with gzip -9n (no name, no
# time stamp), as Debian's own packages do.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

find_program(GZIP_EXECUTABLE gzip REQUIRED)
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
list(FILTER pages INCLUDE REGEX "/share/man/man[^/]+/[^/]+\\.[0-9][^/.]*$")
foreach(page IN LISTS pages)
    execute_process(COMMAND ${GZIP_EXECUTABLE} -9nf "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${page}")
    endif()
endforeach()
