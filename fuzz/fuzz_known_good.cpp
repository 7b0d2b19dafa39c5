// The known-good record reader on arbitrary bytes: the store's loading of a record file and the
// key list built from it, under both rules of comparing names (the input's last byte chooses).
//
// Properties: a record vouches for an SFV file only when its first line, after the store reads
// it as 64,000-byte chunks each up to its first NUL, is that file's owner line; the key list
// holds no empty key, no line end and no two keys that compare equal, finds every key it holds
// (in either case where names ignore case) and nothing else, so garbage never makes the key of a
// real file match; saving the keys and loading the record again gives the same keys; a second
// set of the same record name keeps a record of its own beside it.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "core/text_file_form.h"
#include "fuzz/memory_file_system.h"
#include "fuzz/require.h"
#include "verify/check_host.h"
#include "verify/known_good.h"
#include "verify/known_good_keys.h"

namespace {

using tarnel::fuzz::MemoryFileSystem;

using tarnel::fuzz::Require;

class CountingHost : public tarnel::CheckHost {
public:
    void AddFileRow(const tarnel::FileRow&) override {}
    void AddSfvRow(const tarnel::SfvRow&) override { ++errorRows; }
    std::string PickEntries(const std::string& lines, tarnel::PickerItems) override { return lines; }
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

// The key lines a record of `text` gives the SFV file whose owner line is `owner`.
std::string KeyLinesFor(const std::string& text, const std::string& owner, bool ignoreCase) {
    const size_t end = text.find_first_of("\r\n");
    if (end == std::string::npos) return "";
    const std::string first = text.substr(0, end);
    const bool same = ignoreCase ? tarnel::AsciiLower(first) == tarnel::AsciiLower(owner) : first == owner;
    if (!same) return "";
    return text.substr(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
}

std::string Folded(const std::string& text, bool ignoreCase) {
    return ignoreCase ? tarnel::AsciiLower(text) : text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MemoryFileSystem fs;
    fs.namesIgnoreCase = size > 0 && (data[size - 1] & 1) != 0;
    const bool ignoreCase = fs.namesIgnoreCase;
    tarnel::ScopedFileSystem installed(fs);
    CountingHost host;
    tarnel::KnownGoodStore store("C:\\program\\", host);
    const std::string sfv = "D:\\Set\\Movie.SFV";
    const std::string owner = "SFV:" + sfv;
    // The input as a whole record, and as the key lines of this SFV file's record.
    for (const std::string& record : {std::string(bytes), owner + "\r\n" + std::string(bytes)}) {
        fs.files.clear();
        fs.files[store.RecordPath(sfv)] = record;
        const std::string text = store.LoadKnownGood(sfv);
        Require(host.errorRows == 0, "a readable record gives no error row");
        Require(text == KeyLinesFor(tarnel::EngineTextOfTextFile(ChunksUpToNul(record)), owner, ignoreCase),
                "only the record of this SFV file vouches, each chunk up to its first NUL");
    }

    tarnel::KnownGoodKeys keys;
    keys.LoadText(store.LoadKnownGood(sfv));
    std::set<std::string> folded;
    for (const std::string& key : keys.Keys()) {
        Require(!key.empty() && key.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                "keys are whole lines");
        Require(folded.insert(Folded(key, ignoreCase)).second, "no key twice");
    }
    for (const std::string& key : keys.Keys()) {
        Require(keys.Contains(key), "every key is found");
        Require(
            keys.Contains(tarnel::AsciiUpper(key)) == (ignoreCase || folded.count(tarnel::AsciiUpper(key))),
            "another case is found only where names ignore case");
    }
    // A look-up finds exactly the keys held: a real file's key, and the held keys a little changed.
    std::vector<std::string> probes = {"<$01D9000000000000$0000000000000001$0000ABCD$>real file.bin"};
    for (const std::string& key : keys.Keys()) {
        if (probes.size() > 32) break;
        probes.push_back(key + "x");
        probes.push_back(key.substr(0, key.size() - 1));
    }
    for (const std::string& probe : probes) {
        Require(keys.Contains(probe) == (folded.count(Folded(probe, ignoreCase)) != 0),
                "only held keys match");
    }

    store.SaveKnownGood(sfv, keys.Keys());
    Require(host.errorRows == 0, "the record is written");
    tarnel::KnownGoodKeys again;
    again.LoadText(store.LoadKnownGood(sfv));
    Require(again.Keys() == keys.Keys(), "saving and loading keeps the keys");
    Require(fs.files.size() == 1, "no temporary file is left");

    // A copy of the set elsewhere: a record of its own, and the first one untouched.
    const std::string copy = "E:\\Copy\\Set\\Movie.SFV";
    store.SaveKnownGood(copy, {"<$01$0000000000000001$0000ABCD$>copy.bin"});
    Require(fs.files.size() == 2, "the copy's record lies beside the first");
    Require(store.LoadKnownGood(copy) == "<$01$0000000000000001$0000ABCD$>copy.bin\r\n", "the copy's keys");
    again = tarnel::KnownGoodKeys();
    again.LoadText(store.LoadKnownGood(sfv));
    Require(again.Keys() == keys.Keys(), "the first record keeps its keys");
    return 0;
}
