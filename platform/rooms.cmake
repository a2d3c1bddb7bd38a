# The layer's rooms, lowest first: a file in one room includes headers of the
# rooms below it only (and the headers at platform/ itself, which use none),
# never of a room above. tests/rooms checks it, and that every folder of the
# layer has its place here: a new folder must be given one.
#
# Each window system's folder (wayland, console, x11) fills its record there
# (declared low, in window_system): the rooms above reach a system through
# its record, never through its headers, but for the presenter's back ends.
# system_table, above them, puts the records together.
set(PLATFORM_ROOMS
    scaler          # the software scaler, on memory
    messages        # the message FIFO
    window_system   # the window systems' record and the walk that chooses one
    posix           # lock, clock, signals, processes
    run             # the run's figures, record and end
    gdi             # device contexts and bitmaps
    pixel_format    # the one description of a window's pixels
    wayland         # libwayland: the compositor's probe, buffers, surfaces
    console         # the Linux console: KMS, the seat and its VT, evdev keys
    x11             # Xlib: shared-memory images, monitors, other windows
    sdl             # windows, keys, message boxes and video on SDL
    placement       # which monitor, and covering it
    presenter       # the presenter and its back ends
    system_table    # the program's table of window systems
    display_objects # the display object and its surfaces
    entry)          # start-up and the command line
