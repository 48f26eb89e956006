// The floor under a check of a folder: every file in FOLDER opened, read whole into one buffer
// and closed, in the order the folder lists them. No sorting, no looking at the bytes, no
// report: a yardstick for the reading alone.
//   bare_reads FOLDER
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

static char buffer[1 << 17];

int main(int argc, char** argv) {
    if (argc != 2)
        return 2;
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY);
    DIR* listing = folder < 0 ? NULL : fdopendir(folder);
    if (listing == NULL)
        return 1;
    unsigned long long total = 0;
    for (struct dirent* entry; (entry = readdir(listing)) != NULL;) {
        if (entry->d_name[0] == '.')
            continue;
        const int fd = openat(folder, entry->d_name, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return 1;
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            total += (unsigned long long)n;
        close(fd);
    }
    closedir(listing);
    printf("%llu\n", total);
    return 0;
}
