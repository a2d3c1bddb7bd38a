/*
 * Builds and tears down an MIT-SHM image whose pixels live in a private System V segment attached
 * both here and in the server. On any failure MakeSharedImage undoes its own partial work through
 * DropSharedImage, so a false return leaves an empty record. DropSharedImage undoes only what the
 * record's fields show was done, then clears the record.
 */
#include "bench/bare/shared_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace bare {

namespace {

// Set by NoteRefusal when the server reports an error during the attach; it is global because an
// Xlib error handler takes no context of its own.
bool g_refused = false;

int NoteRefusal(Display*, XErrorEvent*) {
    g_refused = true;
    return 0;
}

} // namespace

bool MakeSharedImage(Display* display, int width, int height, SharedImage* made) {
    const int screen = DefaultScreen(display);
    *made = SharedImage{};
    made->info.shmid = -1;
    made->image =
        XShmCreateImage(display, DefaultVisual(display, screen), static_cast<unsigned>(DefaultDepth(display, screen)),
                        ZPixmap, nullptr, &made->info, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!made->image) return false;
    made->info.shmid = shmget(IPC_PRIVATE, made->bytes(), IPC_CREAT | 0600);
    if (made->info.shmid < 0) {
        DropSharedImage(display, made);
        return false;
    }
    void* memory = shmat(made->info.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) memory = nullptr;
    made->info.shmaddr = made->image->data = static_cast<char*>(memory);
    made->info.readOnly = False;
    bool attached = false;
    if (memory) {
        g_refused = false;
        XErrorHandler previous = XSetErrorHandler(NoteRefusal);
        // XSync makes the server process the attach and deliver any error to NoteRefusal before
        // the previous handler is put back.
        attached = XShmAttach(display, &made->info) && XSync(display, False) && !g_refused;
        XSetErrorHandler(previous);
    }
    // Gone with the last process that has it attached, even after a crash.
    shmctl(made->info.shmid, IPC_RMID, nullptr);
    if (!attached) {
        made->info.shmseg = 0; // never known to the server
        DropSharedImage(display, made);
        return false;
    }
    return true;
}

void DropSharedImage(Display* display, SharedImage* image) {
    if (image->info.shmseg) XShmDetach(display, &image->info);
    if (image->info.shmaddr) shmdt(image->info.shmaddr);
    if (image->image) {
        image->image->data = nullptr;   // shared memory, not Xlib's to free
        image->image->obdata = nullptr; // our segment record, likewise
        XDestroyImage(image->image);
    }
    *image = SharedImage{};
}

} // namespace bare
