#include "console/output_check.h"

#include "console/language.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace tarnel::console {

namespace {

// The errno of the first failed flush of standard output; 0 while none failed.
std::atomic<int> firstFailure{0};

void NoteFailure(int code) {
    int none = 0;
    firstFailure.compare_exchange_strong(none, code != 0 ? code : EIO);
}

}  // namespace

bool FlushOutput(std::FILE* stream) {
    if (std::fflush(stream) == 0 && !std::ferror(stream)) return true;
    if (stream == stdout) NoteFailure(errno);
    return false;
}

bool StandardOutputWentThrough() {
    errno = 0;
    if (FlushOutput(stdout)) return true;
    std::fprintf(stderr, Tr("tarnel: standard output: %s\n"), std::strerror(firstFailure.load()));
    return false;
}

}  // namespace tarnel::console
