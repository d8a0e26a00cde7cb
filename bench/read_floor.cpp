// The host's own cost of reading files: opens each file named, reads it to its
// end in 64 KiB reads and closes it, as the program reads a log, and prints the
// bytes read. Timed as a whole process, beside the program on the same files.
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    static char chunk[64 * 1024];
    long long total = 0;
    for (int i = 1; i < argc; ++i) {
        const int fd = open(argv[i], O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::perror(argv[i]);
            return 1;
        }
        for (ssize_t got; (got = read(fd, chunk, sizeof chunk)) > 0;) total += got;
        close(fd);
    }
    std::printf("%lld\n", total);
    return 0;
}
