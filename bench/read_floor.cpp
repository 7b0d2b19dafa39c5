// The read floor of a check: reads every file an SFV file lists in 64 KiB blocks and does
// nothing else with the bytes. Used by bench/compare next to the checkers.
//   read_floor LIST.sfv
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: read_floor LIST.sfv\n");
        return 2;
    }
    const std::string list = argv[1];
    const std::string folder = list.substr(0, list.rfind('/') + 1);
    std::ifstream in(list, std::ios::binary);
    std::vector<char> buffer(65536);
    unsigned long long total = 0;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 10 || line[0] == ';') continue;
        std::string name = line.substr(0, line.size() - 9);
        for (char& c : name) c = c == '\\' ? '/' : c;
        const int fd = open((folder + name).c_str(), O_RDONLY);
        if (fd < 0) continue;
        for (ssize_t n; (n = read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<unsigned long long>(n);
        close(fd);
    }
    std::printf("%llu\n", total);
    return 0;
}
