// Prints a VT's display mode and keyboard mode ("text unicode", "graphics
// off"), for the console VM's scenarios to see what the program left.
#include <fcntl.h>
#include <linux/kd.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const int fd = open(argc > 1 ? argv[1] : "/dev/tty1", O_RDWR | O_NOCTTY);
    int mode = -1, keyboard = -1;
    if (fd < 0 || ioctl(fd, KDGETMODE, &mode) != 0 || ioctl(fd, KDGKBMODE, &keyboard) != 0) {
        perror("vt_state");
        return 1;
    }
    const char* keyboardName = keyboard == K_OFF         ? "off"
                               : keyboard == K_RAW       ? "raw"
                               : keyboard == K_MEDIUMRAW ? "mediumraw"
                               : keyboard == K_UNICODE   ? "unicode"
                                                         : "xlate";
    printf("%s %s\n", mode == KD_GRAPHICS ? "graphics" : "text", keyboardName);
    close(fd);
    return 0;
}
