# The layer's rooms, lowest first: a file in one room includes headers of the
# rooms below it only (and the headers at platform/ itself, which use none),
# never of a room above. Run as a test: cmake -DPLATFORM=<dir> -P rooms.cmake.
# A new folder must be given its place here.
set(ROOMS
    scaler          # the software scaler, on memory
    messages        # the message FIFO
    wayland         # libwayland: the compositor's probe, our buffers and surfaces
    window_system   # which window system SDL's video runs on
    posix           # lock, clock, signals, processes
    run             # the run's figures, record and end
    gdi             # device contexts and bitmaps
    pixel_format    # the one description of a window's pixels
    x11             # Xlib: shared-memory images, monitors, other windows
    sdl             # windows, keys, message boxes and video on SDL
    placement       # which monitor, and covering it
    presenter       # the presenter and its back ends
    display_objects # the display object and its surfaces
    entry)          # start-up and the command line

file(GLOB folders RELATIVE ${PLATFORM} ${PLATFORM}/*)
set(faults "")
foreach(folder ${folders})
    if(NOT IS_DIRECTORY ${PLATFORM}/${folder})
        continue()
    endif()
    list(FIND ROOMS ${folder} level)
    if(level EQUAL -1)
        string(APPEND faults "platform/${folder}/ has no place in the list of rooms (platform/rooms.cmake)\n")
        continue()
    endif()
    file(GLOB_RECURSE sources ${PLATFORM}/${folder}/*.h ${PLATFORM}/${folder}/*.cpp)
    foreach(source ${sources})
        file(STRINGS ${source} includes REGEX "^#include \"platform/[a-z0-9_]+/")
        foreach(line ${includes})
            string(REGEX REPLACE "^#include \"platform/([a-z0-9_]+)/.*" "\\1" used "${line}")
            list(FIND ROOMS ${used} usedLevel)
            if(usedLevel GREATER_EQUAL level AND NOT used STREQUAL folder)
                file(RELATIVE_PATH shown ${PLATFORM} ${source})
                string(APPEND faults "platform/${shown} (${folder}) includes a room at or above its own: ${line}\n")
            endif()
        endforeach()
    endforeach()
endforeach()
if(faults)
    message(FATAL_ERROR "${faults}")
endif()
