# Rooms, lowest first: a file in a room includes headers of its own room and
# of the rooms below it only, never of a room above, so no two folders need
# each other. Include lines that name no room (the standard library, tests/)
# are not ruled here.
#   cmake -DTREE=<dir> -DPREFIX=<include prefix> "-DROOMS=low;...;high" -P rooms.cmake
# The program: TREE=<source dir>, PREFIX="", ROOMS=platform;pixels;text;display;frame;app
# (the whole layer is the floor, and uses none of the program's rooms).
foreach(name TREE ROOMS)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "rooms.cmake needs -D${name}=...")
    endif()
endforeach()

set(faults "")
foreach(room ${ROOMS})
    list(FIND ROOMS ${room} level)
    if(NOT IS_DIRECTORY ${TREE}/${room})
        string(APPEND faults "no folder ${room}/ in ${TREE}\n")
        continue()
    endif()
    file(GLOB_RECURSE sources ${TREE}/${room}/*.h ${TREE}/${room}/*.cpp)
    foreach(source ${sources})
        file(STRINGS ${source} includes REGEX "^#include \"${PREFIX}[a-z0-9_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^#include \"${PREFIX}([a-z0-9_]+)/.*" "\\1" used "${line}")
            list(FIND ROOMS ${used} usedLevel)
            if(usedLevel GREATER level)
                file(RELATIVE_PATH shown ${TREE} ${source})
                string(APPEND faults "${PREFIX}${shown} (${room}) includes ${used}/, a room above its own: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "${faults}")
endif()
