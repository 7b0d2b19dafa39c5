// The digest (MD5, SHA-1, SHA-2) of one whole file, read in blocks as FileCrc32 reads it: after
// every block the bytes go to `BytesDone` when asked, and the call waits while paused; a halt
// ends the read after a block. The digests come from the platform's library (platform/digest.h).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/file_crc32.h"
#include "core/run_state.h"
#include "platform/digest.h"

namespace tarnel {

struct FileDigestResult {
    std::string hex;  // lower-case digits, for a Complete read
    CrcOutcome outcome = CrcOutcome::NotOpened;
    uint64_t bytesRead = 0;
    std::string errorText;  // the platform's words for NotOpened and ReadError
};

FileDigestResult FileDigest(const std::string& path, DigestKind kind, Progress progress, RunState& run,
                            const BlockHook& betweenBlocks = {});
// The same over a file the caller opened; the file is closed at the end.
FileDigestResult FileDigest(OpenFile& file, DigestKind kind, Progress progress, RunState& run,
                            const BlockHook& betweenBlocks = {});

// The digest of a file read ahead of a check, as FileCrc32Ahead reads it: only when the file was
// read to its end and held exactly `size` bytes; with `readFrom`, the stamp of the file read.
std::optional<std::string> FileDigestAhead(FileSystem& fs, const std::string& path, uint64_t size,
                                           DigestKind kind, const std::function<bool()>& goOn,
                                           FileStamp* readFrom = nullptr);

}  // namespace tarnel
