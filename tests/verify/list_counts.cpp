// list_counts LIST_PATH...: checks each list (engine paths) through the verifier and prints its
// counts, "total good bad missing", one line per list; for tests that check lists made by other
// programs with the Windows build under Wine.
#include <cstdio>
#include <string>

#include "verify/check_host.h"
#include "verify/verifier.h"

namespace {

class CountsHost final : public tarnel::CheckHost {
public:
    void AddFileRow(const tarnel::FileRow&) override {}
    void AddSfvRow(const tarnel::SfvRow& row) override { counts = row; }
    std::string PickEntries(const std::string& lines, tarnel::PickerItems) override { return lines; }
    void SetBusyCursor(bool) override {}
    void SfvStarted() override {}
    void SfvFinished() override {}
    void PlaySound(tarnel::SoundEvent) override {}

    tarnel::SfvRow counts;
};

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        tarnel::RunState run;
        CountsHost host;
        tarnel::LiveOptions live;
        tarnel::VerifyContext context(run, host, live, {});
        tarnel::VerifySfvFile({tarnel::EntryChoice::All, argv[i]}, context);
        std::printf("%s %s %s %s\n", host.counts.total.c_str(), host.counts.good.c_str(), host.counts.bad.c_str(),
                    host.counts.missing.c_str());
    }
    return argc > 1 ? 0 : 2;
}
