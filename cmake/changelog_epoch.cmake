# timerrechner_changelog_epoch(<changelog> <variable>)
#
# Sets <variable> to the time of the latest entry of a Debian changelog, in
# seconds since 1970-01-01 00:00:00 UTC: the date of its first trailer line,
#
#      -- Name <address>  Sun, 20 Dec 2026 23:00:00 +0000
#
# The packages fall back on it for their file times when there is neither
# SOURCE_DATE_EPOCH nor a git commit to take the time from.
function(timerrechner_changelog_epoch changelog variable)
    file(STRINGS "${changelog}" trailers REGEX "^ -- ")
    if(NOT trailers)
        message(FATAL_ERROR "${changelog}: no trailer line ( -- name <address>  date)")
    endif()
    list(GET trailers 0 trailer)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    if(NOT trailer MATCHES
       ">  [A-Z][a-z][a-z], +([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-])([0-9][0-9])([0-9][0-9])$")
        message(FATAL_ERROR "${changelog}: no date in the trailer line: ${trailer}")
    endif()
    set(day ${CMAKE_MATCH_1})
    set(month_name ${CMAKE_MATCH_2})
    set(year ${CMAKE_MATCH_3})
    math(EXPR time_of_day "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60 + ${CMAKE_MATCH_6}")
    math(EXPR offset "${CMAKE_MATCH_8} * 3600 + ${CMAKE_MATCH_9} * 60")
    if(CMAKE_MATCH_7 STREQUAL "+")
        math(EXPR offset "0 - ${offset}")
    endif()
    list(FIND months "${month_name}" month)
    if(month LESS 0)
        message(FATAL_ERROR "${changelog}: no such month: ${month_name}")
    endif()
    math(EXPR month "${month} + 1")

    # Days since 1970-01-01 of a date in the proleptic Gregorian calendar,
    # counted in years that start on 1 March, so that the leap day ends one.
    if(month LESS_EQUAL 2)
        math(EXPR year "${year} - 1")
    endif()
    math(EXPR march_month "(${month} + 9) % 12")
    math(EXPR era "${year} / 400")
    math(EXPR year_of_era "${year} - ${era} * 400")
    math(EXPR day_of_year "(153 * ${march_month} + 2) / 5 + ${day} - 1")
    math(EXPR day_of_era
         "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
    math(EXPR days "${era} * 146097 + ${day_of_era} - 719468")

    math(EXPR epoch "${days} * 86400 + ${time_of_day} + ${offset}")
    set(${variable} ${epoch} PARENT_SCOPE)
endfunction()
