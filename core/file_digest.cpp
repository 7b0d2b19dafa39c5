#include "core/file_digest.h"

#include <memory>

#include "platform/file_system.h"

namespace tarnel {

namespace {

// Larger than the CRC-32 reads' blocks: the digests take a few cycles a byte, and fewer calls
// leave more of them to the digest.
constexpr size_t kDigestBlock = 256 * 1024;

}  // namespace

FileDigestResult FileDigest(const std::string& path, DigestKind kind, Progress progress, RunState& run,
                            const BlockHook& betweenBlocks) {
    FileDigestResult result;
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Read, Share::ReadWrite, Disposition::OpenExisting, &error);
    if (!file) {
        result.errorText = error.text;
        return result;
    }
    return FileDigest(*file, kind, progress, run, betweenBlocks);
}

FileDigestResult FileDigest(OpenFile& file, DigestKind kind, Progress progress, RunState& run,
                            const BlockHook& betweenBlocks) {
    FileDigestResult result;
    IoError error;
    Digest digest(kind);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[kDigestBlock]);
    for (;;) {
        const std::optional<size_t> got = file.Read(buffer.get(), kDigestBlock, &error);
        if (!got) {
            result.outcome = CrcOutcome::ReadError;
            result.errorText = error.text;
            return result;
        }
        digest.Update(buffer.get(), *got);
        result.bytesRead += *got;
        if (progress == Progress::BytesDone) run.BytesDone += *got;
        if (betweenBlocks) betweenBlocks();
        run.WaitWhilePaused();
        if (*got == 0) break;
        if (run.HaltFlag.load()) {
            result.outcome = CrcOutcome::Halted;
            return result;
        }
    }
    if (!file.Close(&error)) {
        result.outcome = CrcOutcome::ReadError;
        result.errorText = error.text;
        return result;
    }
    result.outcome = CrcOutcome::Complete;
    result.hex = digest.HexDigest();
    return result;
}

std::optional<std::string> FileDigestAhead(FileSystem& fs, const std::string& path, uint64_t size,
                                           DigestKind kind, const std::function<bool()>& goOn,
                                           FileStamp* readFrom) {
    Digest digest(kind);
    const std::optional<FileStamp> stamp = ReadWholeFileAhead(
        fs, path, size, goOn, [&](const uint8_t* bytes, size_t count) { digest.Update(bytes, count); });
    if (!stamp) return std::nullopt;
    if (readFrom) *readFrom = *stamp;
    return digest.HexDigest();
}

}  // namespace tarnel
