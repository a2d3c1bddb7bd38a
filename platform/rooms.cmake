# The layer's rooms, lowest first: a file in one room includes headers of the
# rooms below it only (and the headers at platform/ itself, which use none),
# never of a room above. tests/rooms checks it, and that every folder of the
# layer has its place here: a new folder must be given one.
#
# The window systems' folders (wayland, console, x11) come last, below
# system_table only: each fills its record (declared low, in window_system)
# with hooks that do the work of the rooms below (sdl, placement, presenter,
# display_objects) and derives its back ends from the presenter's contract,
# and no room but system_table, which puts the records together, can include
# a system's headers: the others reach a system through its record only.
set(PLATFORM_ROOMS
    scaler          # the software scaler, on memory
    messages        # the message FIFO
    window_system   # the window systems' record and the walk that chooses one
    posix           # lock, clock, signals, processes
    run             # the run's figures, record and end
    gdi             # device contexts and bitmaps
    pixel_format    # the one description of a window's pixels
    sdl             # windows, keys, message boxes and video on SDL
    placement       # which monitor, and covering it
    presenter       # the presenter, its shared back ends and their table
    display_objects # the display object and its surfaces
    entry           # start-up and the command line
    wayland         # libwayland: the compositor's probe, buffers, surfaces, back ends
    console         # the Linux console: KMS, the seat and its VT, evdev keys, back ends
    x11             # Xlib: shared-memory images, monitors, other windows, back ends
    system_table)   # the program's table of window systems
