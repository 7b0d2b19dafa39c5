// digest_files KIND PATH...: the digest of each file (engine paths) through the engine's file
// digest, one line each as coreutils' tools write it ("hex  name", the name without its folder),
// so that their "-c" checks the Windows build's digests. Exit status 1 when a file cannot be read.
#include <cstdio>
#include <string>

#include "core/file_digest.h"
#include "core/text.h"
#include "platform/digest.h"

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::optional<tarnel::DigestKind> kind = tarnel::DigestKindOfTag(tarnel::AsciiUpper(argv[1]));
    if (!kind || !tarnel::DigestAvailable(*kind)) return 2;
    int status = 0;
    tarnel::RunState run;
    for (int i = 2; i < argc; ++i) {
        const tarnel::FileDigestResult digest = tarnel::FileDigest(argv[i], *kind, tarnel::Progress::NotCounted, run);
        if (digest.outcome != tarnel::CrcOutcome::Complete) {
            std::fprintf(stderr, "%s: %s\n", argv[i], digest.errorText.c_str());
            status = 1;
            continue;
        }
        std::printf("%s  %s\n", digest.hex.c_str(), tarnel::LastElement(argv[i]).c_str());
    }
    return status;
}
