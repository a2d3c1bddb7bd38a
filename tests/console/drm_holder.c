// Holds a DRM device as its master until killed, as a display server
// would: the first process to open a device with no master becomes it.
// Prints "held" once it does.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const int fd = open(argc > 1 ? argv[1] : "/dev/dri/card0", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        perror("drm_holder");
        return 1;
    }
    printf("held\n");
    fflush(stdout);
    for (;;) pause();
}
