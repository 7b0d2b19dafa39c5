// The CRC-32 of one whole file, read in blocks.
//
// Both variants keep the reading pattern of the program: one reads 65,536-byte blocks into a
// fixed buffer owned by the call, the other 65,535-byte blocks into one heap buffer per file. The loop ends
// only on a read that returns 0 bytes, or after a block that returned bytes while `HaltFlag` is set. After
// each block the byte count goes to `BytesDone` (with Progress::BytesDone), the between-blocks hook runs, and
// the call waits while paused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/run_state.h"
#include "platform/file_system.h"

namespace tarnel {

// The block size of a file's reads. Not a kernel: every variant sums with the fastest kernel.
enum class CrcVariant {
    Blocks65536,  // chosen when the platform is not of the NT family
    Blocks65535,  // the NT family
};

enum class CrcOutcome {
    Complete,   // the whole file was read
    NotOpened,  // the open failed; value is 0 and nothing was counted
    ReadError,  // a read failed after the open; no checksum
    Halted,     // HaltFlag ended the read early; value covers the bytes read so far
};

struct FileCrcResult {
    uint32_t value = 0;
    CrcOutcome outcome = CrcOutcome::NotOpened;
    uint64_t bytesRead = 0;
    int reads = 0;          // read calls made, the final empty one included
    std::string errorText;  // the platform's words for a ReadError
};

// Whether the bytes read are added to `RunState::BytesDone` as they come (a check's progress).
enum class Progress {
    NotCounted,
    BytesDone,
};

// Runs after every block: the creation window lets its pending events run there.
using BlockHook = std::function<void()>;

FileCrcResult FileCrc32(const std::string& path, Progress progress, CrcVariant variant, RunState& run,
                        const BlockHook& betweenBlocks = {});
// The same over a file the caller opened (`path` names it, for the hint to read ahead); the file
// is closed at the end.
FileCrcResult FileCrc32(OpenFile& file, const std::string& path, Progress progress, CrcVariant variant,
                        RunState& run, const BlockHook& betweenBlocks = {});

// The CRC-32 of a file read ahead of a check (on a helper thread, through the file system `fs` it
// was handed): `goOn` is asked before every block; nothing is counted. The checksum only when the
// file was read to its end and held exactly `size` bytes; nullopt when `goOn` ended the read, the
// file could not be opened or read, or its size was another (the check then reads the file itself and meets any error there). With
// `readFrom`, the stamp of the file read (see ReadWholeFileAhead) is put there.
std::optional<uint32_t> FileCrc32Ahead(FileSystem& fs, const std::string& path, uint64_t size,
                                       const std::function<bool()>& goOn, FileStamp* readFrom = nullptr);

// The reading of FileCrc32Ahead, each block handed to `consume`: the stamp of the file read (its
// open handle's, the same before the first block and after the last, so the file was not written
// meanwhile as far as its stamp tells) only when it was read to its end and held exactly `size`
// bytes; nullopt otherwise.
std::optional<FileStamp> ReadWholeFileAhead(
    FileSystem& fs, const std::string& path, uint64_t size, const std::function<bool()>& goOn,
    const std::function<void(const uint8_t* bytes, size_t count)>& consume);

}  // namespace tarnel
