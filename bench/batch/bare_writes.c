// The floor under a batch conversion's writing: COUNT files of SIZE bytes written into FOLDER
// over the previous run's, each handed to the disk as it is written, then one flush of the
// whole file system. No decoding, no converting, no temporary files: a run killed half way
// leaves files cut short, so this is a yardstick, not a way to write sheets.
//   bare_writes FOLDER COUNT SIZE
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const int count = atoi(argv[2]);
    const size_t size = (size_t)atol(argv[3]);
    char* bytes = malloc(size);
    if (bytes == NULL)
        return 1;
    memset(bytes, 0x5A, size);
    char path[4096];
    for (int i = 0; i < count; ++i) {
        snprintf(path, sizeof path, "%s/sheet%04d.bmp", argv[1], i);
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, bytes, size) != (ssize_t)size ||
            sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE) != 0 || close(fd) != 0) {
            perror(path);
            return 1;
        }
    }
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || syncfs(folder) != 0) {
        perror(argv[1]);
        return 1;
    }
    close(folder);
    free(bytes);
    return 0;
}
