// The known-good record reader on arbitrary bytes: the store's loading of a record file and the
// key list built from it.
//
// Properties: the store reads a record as its 64,000-byte chunks, each up to its first NUL;
// the key list holds no empty key, no line end and no two keys equal without regard to ASCII
// case, finds every key it holds in either case and nothing else, so garbage never makes the key
// of a real file match; saving the keys and loading the record again gives the same keys.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "fuzz/memory_file_system.h"
#include "fuzz/require.h"
#include "verify/check_host.h"
#include "verify/known_good.h"

namespace {

using tarnel::fuzz::MemoryFileSystem;

using tarnel::fuzz::Require;

class CountingHost : public tarnel::CheckHost {
public:
    void AddFileRow(const tarnel::FileRow&) override {}
    void AddSfvRow(const tarnel::SfvRow&) override { ++errorRows; }
    std::string PickEntries(const std::string& lines, bool) override { return lines; }
    void SetBusyCursor(bool) override {}
    void SfvStarted() override {}
    void SfvFinished() override {}
    void PlaySound(tarnel::SoundEvent) override {}
    int errorRows = 0;
};

std::string ChunksUpToNul(std::string_view bytes) {
    std::string text;
    for (size_t at = 0; at < bytes.size(); at += 64000) {
        const std::string_view chunk = bytes.substr(at, 64000);
        text.append(chunk.substr(0, chunk.find('\0')));
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MemoryFileSystem fs;
    tarnel::ScopedFileSystem installed(fs);
    CountingHost host;
    tarnel::KnownGoodStore store("C:\\program\\", host);
    const std::string sfv = "D:\\Set\\Movie.SFV";
    fs.files[store.RecordPath(sfv)] = std::string(bytes);

    const std::string text = store.LoadKnownGood(sfv);
    Require(host.errorRows == 0, "a readable record gives no error row");
    Require(text == ChunksUpToNul(bytes), "each chunk counts up to its first NUL");

    tarnel::KnownGoodKeys keys;
    keys.LoadText(text);
    std::set<std::string> folded;
    for (const std::string& key : keys.Keys()) {
        Require(!key.empty() && key.find_first_of("\r\n") == std::string::npos, "keys are whole lines");
        Require(folded.insert(tarnel::AsciiLower(key)).second, "no key twice");
        Require(keys.Contains(key) && keys.Contains(tarnel::AsciiUpper(key)),
                "every key is found in any case");
    }
    // A look-up finds exactly the keys held: a real file's key, and the held keys a little changed.
    std::vector<std::string> probes = {"<$01D9000000000000$>real file.bin"};
    for (const std::string& key : keys.Keys()) {
        if (probes.size() > 32) break;
        probes.push_back(key + "x");
        probes.push_back(key.substr(0, key.size() - 1));
    }
    for (const std::string& probe : probes) {
        Require(keys.Contains(probe) == (folded.count(tarnel::AsciiLower(probe)) != 0),
                "only held keys match");
    }

    store.SaveKnownGood(sfv, keys.Keys());
    Require(host.errorRows == 0, "the record is written");
    tarnel::KnownGoodKeys again;
    again.LoadText(store.LoadKnownGood(sfv));
    Require(again.Keys() == keys.Keys(), "saving and loading keeps the keys");
    Require(fs.files.size() == 1, "no temporary file is left");
    return 0;
}
