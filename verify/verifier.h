// Checking one SFV file: every entry becomes a good, bad or missing row, then a separator row
// and the count row.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "core/file_crc32.h"
#include "core/run_state.h"
#include "verify/check_host.h"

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
};

struct VerifyContext {
    VerifyContext(RunState& runState, CheckHost& checkHost, const LiveOptions& liveOptions)
        : run(runState), host(checkHost), options(liveOptions) {}

    RunState& run;
    CheckHost& host;
    const LiveOptions& options;
    ListColors colors;
    bool soundsOn = false;       // the worker's copy, fixed for the run
    bool skipKnownGood = false;  // the worker's copy, fixed for the run
    CrcVariant variant = CrcVariant::Blocks65535;
    std::string programFolder;  // ends in a backslash; the store folder lives here
};

// Status texts of the three outcomes.
extern const char* const kStatusGood;
extern const char* const kStatusBad;
extern const char* const kStatusMissing;

// `checkJob` is "ALL$" or "SPE$" followed by the full path of the SFV file.
void VerifySfvFile(const std::string& checkJob, VerifyContext& context);

}  // namespace tarnel
