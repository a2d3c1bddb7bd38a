# Writes the machine-readable copyright file (DEP-5) to ${copyright} for the
# fonts in ${fonts} (each "file|source"): the
# header and the program's own stanza (copyright.head), a stanza for each
# font file, and the licences' texts: the program's from LICENSE, each font's
# the copyright file of the Debian package its source came from, whole
# (whichever source the build was given).

# A text as the continuation lines of a field: each line indented by one
# space, an empty line written " .".
function(quorvel_field_text text out)
    string(REGEX REPLACE "[ \t\r\n]+$" "" text "${text}")
    string(REPLACE "\n" "\n " text " ${text}")
    # Twice: a run of blank lines shares its newlines between matches.
    string(REGEX REPLACE "\n [ \t]*\n" "\n .\n" text "${text}")
    string(REGEX REPLACE "\n [ \t]*\n" "\n .\n" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The holders and the licence's name for the default sources, as their
# packages' copyright files give them; another source gets its package's
# name for its licence and its holders by reference to that text.
set(known_sources
    "/usr/share/fonts/X11/misc/6x12.pcf.gz|none: the 6x12 fixed font (font-misc-misc) is in the public domain|public-domain"
    "/usr/share/fonts/truetype/arphic/uming.ttc|1999 Arphic Technology Co., Ltd.|Arphic-1999")

file(READ copyright.head text)
string(CONFIGURE "${text}" text @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/copyright.head ${PROJECT_SOURCE_DIR}/LICENSE)

set(licences "")
foreach(pair IN LISTS fonts) # font|source
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 font)
    list(GET pair 1 source)
    execute_process(COMMAND dpkg-query --search ${source}
                    OUTPUT_VARIABLE owner RESULT_VARIABLE status ERROR_QUIET)
    string(REGEX REPLACE ":.*" "" package "${owner}")
    set(licence /usr/share/doc/${package}/copyright)
    if(NOT status EQUAL 0 OR NOT package OR NOT EXISTS ${licence})
        message(WARNING "No Debian package owns ${source}: add its licence to ${copyright} by hand")
        string(APPEND text "\nFiles: share/quorvel/${font}\nCopyright: unknown\n"
                           "Comment: Made from ${source}, whose licence was not found at build time.\n"
                           "License: unknown\n")
        continue()
    endif()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licence})
    set(holders "the holders named in the copyright file of the Debian package ${package}, below")
    set(name "${package}")
    foreach(known ${known_sources})
        string(REPLACE "|" ";" known "${known}")
        list(GET known 0 known_source)
        if(source STREQUAL known_source)
            list(GET known 1 holders)
            list(GET known 2 name)
        endif()
    endforeach()
    string(APPEND text "\nFiles: share/quorvel/${font}\nCopyright: ${holders}\n"
                       "Comment: Made at build time from the bitmaps of ${source},\n"
                       " of the Debian package ${package}.\nLicense: ${name}\n")
    file(READ ${licence} licence_text)
    quorvel_field_text("The copyright file of the Debian package ${package}, whole:\n\n${licence_text}" body)
    string(APPEND licences "\nLicense: ${name}\n${body}\n")
endforeach()

# The program's licence: LICENSE from its permission notice on.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE program_licence)
string(REGEX REPLACE "^.*(Permission is hereby granted)" "\\1" program_licence "${program_licence}")
quorvel_field_text("${program_licence}" body)
string(APPEND text "${licences}\nLicense: Expat\n${body}\n")
file(WRITE ${copyright} "${text}")
