#include "console/progress_line.h"

#include <cstdio>

#include "console/language.h"

namespace tarnel::console {

namespace {

std::string Printed(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "0:09", "12:30", "1:02:03".
std::string Duration(uint64_t seconds) {
    char text[32];
    if (seconds >= 3600) {
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                      static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    } else {
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                      static_cast<unsigned long long>(seconds % 60));
    }
    return text;
}

std::string Filled(const char* format, const std::string& first, const std::string& second = {}) {
    return FillIn(format, first, second);
}

}  // namespace

std::string ReadableBytes(uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    const char* const units[] = {"KiB", "MiB", "GiB", "TiB", "PiB"};
    double value = static_cast<double>(bytes) / 1024;
    size_t unit = 0;
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    return Printed("%.1f ", value) + units[unit];
}

std::string ProgressLine(const ProgressFigures& f) {
    std::string line = Filled(Tr("file %s of %s"), std::to_string(f.filesDone), std::to_string(f.filesTotal));
    line += ", " + Filled(Tr("%s of %s"), ReadableBytes(f.bytesDone), ReadableBytes(f.bytesTotal));
    if (f.paused) {
        line += ", " + std::string(Tr("paused"));
    } else if (f.seconds >= 1 && f.bytesDone > 0) {
        const double speed = static_cast<double>(f.bytesDone) / f.seconds;
        line += ", " + ReadableBytes(static_cast<uint64_t>(speed)) + "/s";
        if (f.bytesTotal > f.bytesDone) {
            const auto left = static_cast<uint64_t>(static_cast<double>(f.bytesTotal - f.bytesDone) / speed + 0.5);
            line += ", " + Filled(Tr("%s left"), Duration(left));
        }
    }
    if (f.listsTotal > 1) {
        line += " " + Filled(Tr("(SFV file %s of %s)"), std::to_string(f.listsTaken), std::to_string(f.listsTotal));
    }
    return line;
}

}  // namespace tarnel::console
