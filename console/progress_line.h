// The progress line a check shows on a terminal's standard error, once a second: the files of
// the SFV file done of its total, the bytes done of its total, the speed since the SFV file
// began and the time left at that speed, and with several SFV files which one it is.
//   "file 12 of 240, 310.5 MiB of 1.2 GiB, 95.3 MiB/s, 0:09 left (SFV file 2 of 5)"
#pragma once

#include <cstdint>
#include <string>

namespace tarnel::console {

struct ProgressFigures {
    int64_t filesDone = 0;
    int64_t filesTotal = 0;
    uint64_t bytesDone = 0;
    uint64_t bytesTotal = 0;
    double seconds = 0;  // since the SFV file's entries began
    int64_t listsTaken = 0;
    int64_t listsTotal = 0;
    bool paused = false;
};

std::string ProgressLine(const ProgressFigures& figures);

// Bytes as a person reads them: "512 B", "1.5 KiB", "310.5 MiB", "1.2 GiB".
std::string ReadableBytes(uint64_t bytes);

}  // namespace tarnel::console
