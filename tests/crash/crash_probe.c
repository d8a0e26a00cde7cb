// Makes a known series of file changes in the directory named, for the check
// of the crash shim and its replayer: each step below is one changing call,
// and the writes to stdout between them are not.
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static void must(int ok, const char* what) {
    if (!ok) {
        perror(what);
        exit(1);
    }
}

int main(int argc, char** argv) {
    if (argc != 2 || chdir(argv[1]) != 0) return 2;
    char aside[] = "sub/tmpXXXXXX";
    must(write(1, "start\n", 6) == 6, "stdout");
    must(mkdir("sub", 0755) == 0, "mkdir");          // 1
    int a = open("a.txt", O_CREAT | O_WRONLY, 0644); // 2
    must(a >= 0, "open a");
    must(write(a, "hello", 5) == 5, "write a");        // 3
    must(fsync(a) == 0, "fsync a");                    // 4
    must(write(a, " world", 6) == 6, "write a again"); // 5
    must(pwrite(a, "J", 1, 0) == 1, "pwrite a");       // 6
    int t = mkstemp(aside);                            // 7
    must(t >= 0, "mkstemp");
    must(write(t, "aside", 5) == 5, "write aside"); // 8
    must(rename(aside, "b.txt") == 0, "rename");    // 9
    must(link("b.txt", "sub/c.txt") == 0, "link");  // 10
    must(ftruncate(a, 3) == 0, "ftruncate");        // 11
    int c = open("b.txt", O_WRONLY | O_TRUNC);      // 12
    must(c >= 0, "open b");
    must(write(c, "new", 3) == 3, "write b");                   // 13
    must(fdatasync(c) == 0, "fdatasync b");                     // 14
    must(unlink("a.txt") == 0, "unlink");                       // 15
    int d = open("d.txt", O_CREAT | O_WRONLY | O_APPEND, 0644); // 16
    must(d >= 0, "open d");
    must(write(d, "tail", 4) == 4, "write d");                          // 17
    must(open("d.txt", O_CREAT | O_WRONLY, 0644) >= 0, "open d again"); // not a change
    must(write(1, "done\n", 5) == 5, "stdout");
    return 0;
}
