# Run by cpack after it has built a package. A .deb is an ar archive whose
# members (debian-binary, control.tar.*, data.tar.*) cpack writes with the
# modes that the umask of the build gives them; here every member gets
# mode 100644, as dpkg-deb writes them, so that builds with different
# umasks agree byte for byte. dpkg itself ignores these modes.
#
# Each member has a header of 60 characters: name (16), time (12), owner
# (6), group (6), mode (8, octal), size (10, decimal) and "`\n", after it
# its data, padded to an even length.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

find_program(DD_EXECUTABLE dd REQUIRED)
set(mode_field "${CPACK_TEMPORARY_DIRECTORY}/ar-member-mode")
file(WRITE "${mode_field}" "100644  ")

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    file(SIZE "${deb}" deb_size)
    file(READ "${deb}" magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${deb}: not an ar archive")
    endif()
    set(offset 8)
    while(offset LESS deb_size)
        file(READ "${deb}" header OFFSET ${offset} LIMIT 60)
        if(NOT header MATCHES "^.[^\n]*`\n$")
            message(FATAL_ERROR "${deb}: no ar member header at ${offset}")
        endif()
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        math(EXPR mode_offset "${offset} + 40")
        execute_process(COMMAND ${DD_EXECUTABLE} of=${deb} bs=1 seek=${mode_offset} conv=notrunc status=none
                        INPUT_FILE "${mode_field}" RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "${deb}: could not set the mode of the ar member at ${offset}")
        endif()
        math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
file(REMOVE "${mode_field}")
