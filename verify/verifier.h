// Checking one SFV file: every entry becomes a good, bad or missing row, then a separator row
// and the count row.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "core/file_crc32.h"
#include "core/run_state.h"
#include "core/slow_start.h"
#include "platform/file_system.h"
#include "verify/check_host.h"
#include "verify/check_queue.h"

namespace tarnel {

struct ListColors {
    uint32_t background = 0x000000;
    uint32_t good = 0x00FF00;
    uint32_t bad = 0x0000FF;
    uint32_t missing = 0xC0C0C0;
};

// Options the user can change while a run goes on; read afresh for every entry.
struct LiveOptions {
    std::atomic<bool> RenameBadRars1{false};
    std::atomic<bool> MakeDummyofBadRars1{false};
    std::atomic<bool> TestSubfolders1{true};
    // Folder scans also queue the digest lists (".md5", ".sha256", "SHA256SUMS", ...).
    std::atomic<bool> TestOtherLists{false};
};

// Options fixed for a whole run: the session's values when its worker was made.
struct RunOptions {
    bool sounds = false;         // bad and missing entries, and the end of the run, are heard
    bool skipKnownGood = false;  // entries in the known-good record are not read again
    bool reportUnlisted = false;  // files of the folder tree no list names get rows (verify/unlisted_files.h)
    ListColors colors;
    CrcVariant variant = CrcVariant::Blocks65535;
    std::string programFolder;  // ends in a backslash; the store folder lives here
    SlowStart::Begin readAhead = SlowStart::Begin::WhenSlow;  // when the next entries are fetched ahead
    int readAheadThreads = ReadAheadThreads();                // how many helpers fetch them
};

struct VerifyContext {
    VerifyContext(RunState& runState, CheckHost& checkHost, const LiveOptions& liveOptions,
                  RunOptions fixedOptions = {})
        : run(runState), host(checkHost), options(liveOptions), runOptions(std::move(fixedOptions)) {}

    RunState& run;
    CheckHost& host;
    const LiveOptions& options;
    RunOptions runOptions;
    // The files the unlisted report has named in this run (full paths, compared as the file
    // system compares names): each is named once, after the first list whose tree holds it.
    std::set<std::string> unlistedNamed;
};

// Status texts of the three outcomes.
extern const char* const kStatusGood;
extern const char* const kStatusBad;
extern const char* const kStatusMissing;
// The status of a file that no list of the folder tree names; its row never counts.
extern const char* const kStatusUnlisted;

// Checks the SFV file of `job`, all its entries or those the user picks. When memory runs out
// during the check, the SFV file gets its error row ("Error While Reading File") and the call
// returns as after a finished check, so the jobs behind it still run.
//
// Threads: with `RunOptions::readAheadThreads` above 0, the check starts that many helpers
// (verify/entry_prefetch.h): for a list of 512 entries or more at once, to size its files into
// `BytesTotal`, and once its entries come slowly (or at once with SlowStart::Begin::AtOnce) to
// read the next files ahead. They touch the file system in use when the check began (Fs()), the
// run's flags and BytesTotal, and a plan and results they share with the check; the check stops
// them before it returns and waits for them at most ReadAhead::kHelperGrace, after which one still
// held in a system call touches only what it shares and that file system. Everything else,
// rows and the host above all, stays on the calling thread.
void VerifySfvFile(const CheckJob& job, VerifyContext& context);

}  // namespace tarnel
