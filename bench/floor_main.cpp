// The floors of the whole-process runs: the same file-system calls as zeltool's operations,
// with no checks, no decoding and no encoding.
//   zel_floor dump N BYTES   create, write BYTES and close r0.raw ... r<N-1>.raw
//   zel_floor pack N BYTES   read a0.raw ... and write the same bytes to one file
//   zel_floor tint N         open, seek to 768 before the end, write 768 bytes, close p0.pcx ...
//   zel_floor merge N BYTES  open, seek to the end and close a0.raw ... twice, then pack
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: zel_floor dump|pack|tint N [BYTES]\n", stderr);
        return 2;
    }
    const std::string what = argv[1];
    const long n = std::atol(argv[2]);
    const std::size_t bytes = argc > 3 ? static_cast<std::size_t>(std::atol(argv[3])) : 768;
    std::vector<unsigned char> buffer(bytes, 1);
    long failures = 0;
    if (what == "merge") {
        for (int walk = 0; walk < 2; ++walk) {
            for (long i = 0; i < n; ++i) {
                const int fd = ::open(("a" + std::to_string(i) + ".raw").c_str(), O_RDONLY);
                failures += ::lseek(fd, 0, SEEK_END) != static_cast<off_t>(bytes);
                ::close(fd);
            }
        }
    }
    const bool pack = what == "pack" || what == "merge";
    const int out = pack ? ::open("floor.zel", O_WRONLY | O_CREAT | O_TRUNC, 0666) : -1;
    for (long i = 0; i < n; ++i) {
        if (what == "dump") {
            const int fd = ::open(("r" + std::to_string(i) + ".raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            failures += ::write(fd, buffer.data(), bytes) != static_cast<ssize_t>(bytes);
            failures += ::close(fd) != 0;
        } else if (pack) {
            const int fd = ::open(("a" + std::to_string(i) + ".raw").c_str(), O_RDONLY);
            failures += ::read(fd, buffer.data(), bytes) != static_cast<ssize_t>(bytes);
            ::close(fd);
            failures += ::write(out, buffer.data(), bytes) != static_cast<ssize_t>(bytes);
        } else {
            const int fd = ::open(("p" + std::to_string(i) + ".pcx").c_str(), O_RDWR);
            failures += ::lseek(fd, -768, SEEK_END) < 0;
            failures += ::write(fd, buffer.data(), 768) != 768;
            failures += ::close(fd) != 0;
        }
    }
    if (out >= 0) ::close(out);
    return failures == 0 ? 0 : 1;
}
