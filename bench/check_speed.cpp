// How long the verifier takes over one SFV file, with a given number of reading-ahead helpers,
// on either build (the Windows one under Wine):
//
//   check_speed SFV_PATH THREADS RUNS [at-once]
//
// SFV_PATH is in the engine's form (Z:\... under Wine and natively). Reading ahead begins once
// the entries come slowly, or with "at-once" from the first entry. Prints the time of each run in
// milliseconds and the counts of the last, one run per line; the rows go nowhere.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "verify/check_host.h"
#include "verify/verifier.h"

namespace {

class CountingHost final : public tarnel::CheckHost {
public:
    void AddFileRow(const tarnel::FileRow&) override { ++fileRows; }
    void AddSfvRow(const tarnel::SfvRow& row) override { counts = row; }
    std::string PickEntries(const std::string& lines, tarnel::PickerItems) override { return lines; }
    void SetBusyCursor(bool) override {}
    void SfvStarted() override {}
    void SfvFinished() override {}
    void PlaySound(tarnel::SoundEvent) override {}

    long fileRows = 0;
    tarnel::SfvRow counts;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: check_speed SFV_PATH THREADS RUNS [at-once]\n");
        return 2;
    }
    tarnel::RunOptions options;
    options.readAheadThreads = std::atoi(argv[2]);
    if (argc > 4 && std::string(argv[4]) == "at-once") options.readAhead = tarnel::SlowStart::Begin::AtOnce;
    const int runs = std::atoi(argv[3]);
    for (int i = 0; i < runs; ++i) {
        tarnel::RunState run;
        CountingHost host;
        tarnel::LiveOptions live;
        tarnel::VerifyContext context(run, host, live, options);
        const auto start = std::chrono::steady_clock::now();
        tarnel::VerifySfvFile({tarnel::EntryChoice::All, argv[1]}, context);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%.1f ms  rows %ld  total %s good %s bad %s missing %s\n", ms, host.fileRows,
                    host.counts.total.c_str(), host.counts.good.c_str(), host.counts.bad.c_str(),
                    host.counts.missing.c_str());
    }
    return 0;
}
