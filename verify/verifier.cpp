#include "verify/verifier.h"

#include <algorithm>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/checksum_list.h"
#include "core/entry_name.h"
#include "core/file_digest.h"
#include "core/sfv.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "verify/check_queue.h"
#include "verify/entry_folders.h"
#include "verify/entry_prefetch.h"
#include "verify/entry_text.h"
#include "verify/folder_snapshot.h"
#include "verify/known_good.h"
#include "verify/known_good_keys.h"
#include "verify/marker_files.h"
#include "verify/unlisted_files.h"

namespace tarnel {

const char* const kStatusGood = " - 好 -";
const char* const kStatusBad = " -!坏!-";
const char* const kStatusMissing = "  缺少";
const char* const kStatusUnlisted = " 未列出";

namespace {

enum class Outcome { Good, Bad, Missing, Unfinished };

// The outcome of an existing entry, and for a bad one that was never read to its end, why.
struct Verdict {
    Outcome outcome;
    std::string error;
    std::string found = {};  // the checksum the file's bytes gave, when they were read
};

// An entry as the picker shows it: escaped as its list writes it when it holds a line break.
std::string PickerLine(std::string_view entry) {
    return entry.find_first_of("\r\n") == std::string_view::npos ? std::string(entry) : EscapedListName(entry);
}

constexpr const char* kNotAFile = "Not a file (a pipe, socket or device)";

struct Counts {
    int32_t total = 0;
    int32_t good = 0;
    int32_t bad = 0;
    int32_t missing = 0;
};

class SfvCheck {
public:
    SfvCheck(VerifyContext& context, std::string sfvPath)
        : ctx_(context),
          sfvPath_(std::move(sfvPath)),
          folder_(FolderOf(sfvPath_)),
          store_(context.runOptions.programFolder, context.host),
          entryFolders_(folder_) {}

    void Run(EntryChoice choice);
    // After an allocation failed: frees what the check holds, gives the SFV file its error row
    // and ends the notifications Run began.
    void GiveUp();

private:
    bool ReadEntries(EntryChoice choice, std::unique_ptr<OpenFile> list);
    void CheckEntries();
    void CheckEntry(size_t index);
    // What the helpers reading ahead work from: the entries as checked, their paths, the record.
    std::shared_ptr<const EntryPrefetch::Plan> PrefetchPlan() const;
    // `fileName` is the entry's file relative to the folder as it was looked up (EntryFileName),
    // the name every action on the file and beside it takes.
    std::optional<FoundEntry> LookUpNow(const std::string& path) const;
    Verdict CheckExisting(size_t index, const std::string& fileName, const std::string& path,
                          const FoundEntry& found);
    // The checksum of an entry's file: the one a helper computed ahead of the very file the
    // lookup found, or read now.
    FileCrcResult EntryCrc(size_t index, const std::string& path, const FoundEntry& found);
    // The checksum of the entry's kind (CRC-32 or a digest) as hexadecimal digits.
    FileDigestResult EntrySum(size_t index, const std::string& path, const FoundEntry& found);
    FileDigestResult EntryDigest(size_t index, DigestKind kind, const std::string& path,
                                 const FoundEntry& found);
    EntryList PickedEntries();
    Verdict CheckUnreadable(const std::string& name, const std::string& path, const std::string& why);
    // Removes the marker of `suffix` beside the entry's file, when there is one.
    void RemoveMarker(const std::string& name, const std::string& path, const char* suffix);
    void ActOnGood(const std::string& name, const std::string& path, const std::string& key);
    // Renames and marks a bad file (the file `judged` is the one the verdict is about); the words
    // for the row when the file had been replaced and was left alone.
    std::string ActOnBad(const std::string& name, const std::string& path, bool mayRename,
                         const std::optional<FileIdentity>& judged);
    void ActOnMissing(const std::string& name, bool mayMark);
    void MessageRow(const char* folderText);
    void ReportUnlisted();
    void Finish();

    VerifyContext& ctx_;
    const std::string sfvPath_;
    const std::string folder_;
    KnownGoodStore store_;
    // The entries, held by the helpers reading ahead too (EntryPrefetch::Plan): not changed while
    // they run.
    const std::shared_ptr<EntryList> entriesHeld_ = std::make_shared<EntryList>();
    EntryList& entries_ = *entriesHeld_;
    KnownGoodKeys knownGood_;
    bool wholeSet_ = true;              // every entry of the SFV file is checked (none left out by picking)
    Counts counts_;
    bool started_ = false;  // SfvStarted was sent
    // The entries' folders, held for the acts: only what lies inside the SFV file's folder.
    EntryFolders entryFolders_;
    // The folder's names as the check found them at its start (taken once the entries are read),
    // which spare most entries a test for a marker beside them; never a verdict's ground.
    std::optional<FolderSnapshot> snapshot_;
    // Files this check deleted or renamed: a later entry naming one is read, never taken from
    // reading ahead, which may have read the file before it went.
    std::set<std::string> movedAway_;
    RunState scratchRun_;  // for reading the list again, whose sizes are not wanted
    // Reading ahead, while the entries are checked, when the check has helpers.
    std::optional<EntryPrefetch> prefetch_;
    bool readingAhead_ = false;  // its helpers read the next entries' files
};

void SfvCheck::Run(EntryChoice choice) {
    IoError inUse;
    std::unique_ptr<OpenFile> list;  // the in-use test's handle, when it can serve the read
    if (SfvFileInUse(sfvPath_, &inUse, &list)) {
        ctx_.host.ListNotRead(sfvPath_, inUse.text);
        ctx_.host.AddSfvRow({sfvPath_, "Error", "File", "Was", "In Use"});
        return;
    }
    if (!ReadEntries(choice, std::move(list))) {
        ctx_.host.AddSfvRow({sfvPath_, "Error", "While", "Reading", "File"});
        return;
    }
    if (ctx_.runOptions.skipKnownGood) knownGood_.LoadText(store_.LoadKnownGood(sfvPath_));
    snapshot_.emplace(folder_, std::initializer_list<std::string_view>{kMissingSuffix, kBadSuffix});

    ctx_.host.SetBusyCursor(true);
    counts_.total = static_cast<int32_t>(entries_.size());
    ctx_.run.EntriesDone = 0;
    ctx_.run.EntriesTotal = counts_.total;
    started_ = true;
    ctx_.host.SfvStarted();
    CheckEntries();
    Finish();
}

void SfvCheck::GiveUp() {
    prefetch_.reset();
    // A helper held in a read past the end's grace still holds the entries: they are freed with
    // its reference then, never changed under it.
    if (entriesHeld_.use_count() == 1) entries_ = EntryList();
    knownGood_ = KnownGoodKeys();
    snapshot_.reset();
    ctx_.host.AddSfvRow({sfvPath_, "Error", "While", "Reading", "File"});
    if (!started_) return;
    ctx_.host.SetBusyCursor(false);
    ctx_.host.SfvFinished();
}

// With helpers, the files of a list of at least this many entries are sized by them while the check
// goes on (the progress total comes in as they go); a shorter list is sized before its first entry,
// its lookups costing less than starting the helpers.
constexpr size_t kHelpersSizeFrom = 512;

void SfvCheck::CheckEntries() {
    RunState& run = ctx_.run;
    const int helpers = ctx_.runOptions.readAheadThreads;
    if (helpers > 0 && entries_.size() >= kHelpersSizeFrom) {
        prefetch_.emplace(PrefetchPlan(), run, 0, helpers, EntryPrefetch::Start::Sizing);
    } else if (helpers > 0) {
        SizeEntries(folder_, entries_, 0, run);  // not sized while the list was read
    }
    SlowStart slowStart(ctx_.runOptions.readAhead);
    for (size_t next = 0; next < entries_.size() && !run.StopFlag && !run.SkipSfvFlag; ++next) {
        run.WaitWhilePaused();
        if (!readingAhead_ && helpers > 0 && slowStart.Due(next)) {
            readingAhead_ = true;
            if (prefetch_) {
                prefetch_->ReadFrom(next);
            } else {
                prefetch_.emplace(PrefetchPlan(), run, next, helpers, EntryPrefetch::Start::Reading);
            }
        }
        if (prefetch_) prefetch_->Reach(next);
        CheckEntry(next);
        ++ctx_.run.EntriesDone;
        if (run.SkipSfvFlag) MessageRow("正在跳过 Sfv 文档..");
        if (run.StopFlag) MessageRow("队列已清除..");
    }
    prefetch_.reset();
}

std::shared_ptr<const EntryPrefetch::Plan> SfvCheck::PrefetchPlan() const {
    auto plan =
        std::make_shared<EntryPrefetch::Plan>(EntryPrefetch::Plan{Fs(), folder_, entriesHeld_, std::nullopt});
    if (ctx_.runOptions.skipKnownGood && !knownGood_.Keys().empty()) plan->knownGood = knownGood_;
    return plan;
}

bool SfvCheck::ReadEntries(EntryChoice choice, std::unique_ptr<OpenFile> list) {
    ListReading reading;
    std::string error;
    // With helpers, the check sizes the entries' files itself (CheckEntries).
    const Sizing sizing = ctx_.runOptions.readAheadThreads > 0 ? Sizing::ByCaller : Sizing::WhileRead;
    if (ReadChecksumList(sfvPath_, entries_, ctx_.run, &reading, &error, std::move(list), sizing) !=
        SfvReadResult::Read) {
        ctx_.host.ListNotRead(sfvPath_, error);
        return false;
    }
    if (reading.notEntries > 0) ctx_.host.LinesNotEntries(sfvPath_, reading.notEntries);
    if (choice != EntryChoice::Picked) return true;
    EntryList picked = PickedEntries();
    wholeSet_ = picked == entries_;
    entries_ = std::move(picked);
    return true;
}

// The picker takes one line per entry: an entry holding a line break (an escaped name of a digest
// list) is shown escaped, as its list writes it, and the lines picked are matched back in order.
// The shown text is the only copy of the entries made for the picker, and it goes before the
// picked lines are matched.
EntryList SfvCheck::PickedEntries() {
    std::string shown;
    for (const std::string_view line : entries_) shown.append(PickerLine(line)).append("\r\n");
    const std::string picked = ctx_.host.PickEntries(shown, PickerItems::EntryNames);
    std::string().swap(shown);
    EntryList entries;
    size_t at = 0;
    ForEachLine(picked, [&](std::string_view line) {
        while (at < entries_.size() && PickerLine(entries_[at]) != line) ++at;
        if (at == entries_.size()) return false;
        entries.Add(entries_[at++]);
        return true;
    });
    return entries;
}

void SfvCheck::CheckEntry(size_t index) {
    const std::string_view line = entries_[index];
    const std::string name = SfvEntryName(line);
    // The file as Windows finds the name (dots resolved, trailing blanks dropped); none when the
    // name leaves the folder, and such an entry is never looked up.
    const std::optional<std::string> fileName = EntryFileName(folder_, name);
    const std::string path = folder_ + fileName.value_or(name);
    FileRow row{name, folder_, "", "", ctx_.runOptions.colors.missing};

    // One lookup, now that the check has reached the entry, gives existence, size, last-write
    // time and the file's stamp: the verdict is about the file as it is, whatever the folder held
    // when the check began.
    std::optional<FoundEntry> found;
    if (fileName && !fileName->empty()) found = LookUpNow(path);
    Verdict verdict{Outcome::Missing, ""};
    if (found && (found->entry.attributes & kAttrDirectory) == 0) {
        row.size = FormatThousands(found->entry.size);
        verdict = CheckExisting(index, *fileName, path, *found);
    }
    row.error = verdict.error;
    row.expected = SfvEntryChecksum(line);
    row.found = verdict.found;
    switch (verdict.outcome) {
        case Outcome::Good:
            row.status = kStatusGood;
            row.colour = ctx_.runOptions.colors.good;
            break;
        case Outcome::Bad:
            row.status = kStatusBad;
            row.colour = ctx_.runOptions.colors.bad;
            break;
        case Outcome::Missing:
            ActOnMissing(fileName.value_or(name), fileName.has_value());
            row.size.clear();
            row.status = kStatusMissing;
            break;
        case Outcome::Unfinished:  // the halt cut the read short: no verdict
            break;
    }
    ctx_.host.AddFileRow(row);
}

Verdict SfvCheck::CheckExisting(size_t index, const std::string& fileName, const std::string& path,
                                const FoundEntry& found) {
    const std::string_view line = entries_[index];
    const DirEntry& entry = found.entry;
    // A pipe, socket or device is never read (a read could block or never end) and never
    // renamed, marked or deleted around.
    if ((entry.attributes & kAttrDevice) != 0) {
        ++counts_.bad;
        if (ctx_.runOptions.sounds && !ctx_.run.StopFlag) ctx_.host.PlaySound(SoundEvent::Bad);
        return {Outcome::Bad, kNotAFile};
    }
    RemoveMarker(fileName, path, kMissingSuffix);

    // The record keys an entry by its name as listed.
    const std::string key = KnownGoodKey(entry, SfvEntryChecksum(line), SfvEntryName(line));
    if (ctx_.runOptions.skipKnownGood && knownGood_.Contains(key)) {
        ctx_.run.BytesDone += entry.size;
        ActOnGood(fileName, path, key);
        return {Outcome::Good, ""};
    }

    const std::optional<DigestKind> digestKind = EntryDigestKind(line);
    if (digestKind && !DigestAvailable(*digestKind))
        return CheckUnreadable(fileName, path,
                               std::string(DigestName(*digestKind)) + " is not available on this system");
    const FileDigestResult crc = EntrySum(index, path, found);
    switch (crc.outcome) {
        case CrcOutcome::Halted:
            return {Outcome::Unfinished, ""};
        case CrcOutcome::NotOpened:
            // A file gone between its lookup and its open is missing.
            if (!Fs().LookUpEntry(path)) return {Outcome::Missing, ""};
            return CheckUnreadable(fileName, path, "Could not be opened: " + crc.errorText);
        case CrcOutcome::ReadError:
            return CheckUnreadable(fileName, path, "Could not be read: " + crc.errorText);
        case CrcOutcome::Complete:
            break;
    }
    if (AsciiUpper(crc.hex) == AsciiUpper(SfvEntryChecksum(line))) {
        ActOnGood(fileName, path, key);
        return {Outcome::Good, "", crc.hex};
    }
    // The file the verdict is about is the one the lookup found: a file that the held folder
    // shows in its place (another file, or the one inside while the path led elsewhere) is left
    // alone. A lookup that tells no identity (a path's attributes on Windows) is asked again.
    const std::optional<FileIdentity> judged = found.stamp.identity == FileIdentity{}
                                                   ? Fs().Identify(path)
                                                   : std::optional<FileIdentity>(found.stamp.identity);
    return {Outcome::Bad, ActOnBad(fileName, path, true, judged), crc.hex};
}

// The entry's file as one look finds it now. A checksum read ahead is taken only for the very file
// the helper read, which the full stamp tells; without helpers reading ahead the cheaper look does
// (on Windows it tells no identity, whose open would cost several times the rest under Wine).
std::optional<FoundEntry> SfvCheck::LookUpNow(const std::string& path) const {
    if (readingAhead_) return Fs().LookUp(path);
    return Fs().LookUpEntry(path);
}

FileCrcResult SfvCheck::EntryCrc(size_t index, const std::string& path, const FoundEntry& found) {
    // After a halt the file is read as without reading ahead: one block, and no verdict.
    const bool mayTake = prefetch_ && !ctx_.run.HaltFlag && movedAway_.count(path) == 0;
    const std::optional<uint32_t> ahead = mayTake ? prefetch_->TakeCrc(index, found.stamp) : std::nullopt;
    if (!ahead) return FileCrc32(path, Progress::BytesDone, ctx_.runOptions.variant, ctx_.run);
    ctx_.run.BytesDone += found.entry.size;  // the file's progress, as the check takes it
    FileCrcResult read;
    read.outcome = CrcOutcome::Complete;
    read.value = *ahead;
    read.bytesRead = found.entry.size;
    return read;
}

FileDigestResult SfvCheck::EntrySum(size_t index, const std::string& path, const FoundEntry& found) {
    const std::optional<DigestKind> kind = EntryDigestKind(entries_[index]);
    if (kind) return EntryDigest(index, *kind, path, found);
    const FileCrcResult crc = EntryCrc(index, path, found);
    FileDigestResult sum;
    sum.outcome = crc.outcome;
    sum.bytesRead = crc.bytesRead;
    sum.errorText = crc.errorText;
    if (crc.outcome == CrcOutcome::Complete) sum.hex = Hex8(crc.value);
    return sum;
}

FileDigestResult SfvCheck::EntryDigest(size_t index, DigestKind kind, const std::string& path,
                                       const FoundEntry& found) {
    const bool mayTake = prefetch_ && !ctx_.run.HaltFlag && movedAway_.count(path) == 0;
    std::optional<std::string> ahead = mayTake ? prefetch_->TakeDigest(index, found.stamp) : std::nullopt;
    if (!ahead) return FileDigest(path, kind, Progress::BytesDone, ctx_.run);
    ctx_.run.BytesDone += found.entry.size;  // the file's progress, as the check takes it
    FileDigestResult read;
    read.outcome = CrcOutcome::Complete;
    read.hex = std::move(*ahead);
    read.bytesRead = found.entry.size;
    return read;
}

// A file that could not be opened or read is bad whatever its entry lists, but it is not proven
// damaged and another program may hold it: it is never renamed. A marker replaces nothing.
Verdict SfvCheck::CheckUnreadable(const std::string& name, const std::string& path, const std::string& why) {
    ActOnBad(name, path, false, std::nullopt);
    return {Outcome::Bad, why};
}

void SfvCheck::RemoveMarker(const std::string& name, const std::string& path, const char* suffix) {
    if (!snapshot_->MayHoldMarker(name, suffix)) return;
    const std::optional<EntryPlace> place = entryFolders_.Find(name);
    if (place && RemoveMarkerFile(place->folder, place->name + suffix)) movedAway_.insert(path + suffix);
}

void SfvCheck::ActOnGood(const std::string& name, const std::string& path, const std::string& key) {
    RemoveMarker(name, path, kBadSuffix);
    if (ctx_.runOptions.skipKnownGood) knownGood_.Add(key);
    ++counts_.good;
}

std::string SfvCheck::ActOnBad(const std::string& name, const std::string& path, bool mayRename,
                               const std::optional<FileIdentity>& judged) {
    ++counts_.bad;
    if (ctx_.run.StopFlag) return std::string();
    const bool acts = ctx_.options.RenameBadRars1 || ctx_.options.MakeDummyofBadRars1;
    const std::optional<EntryPlace> place = acts ? entryFolders_.Find(name) : std::nullopt;
    std::string leftAlone;
    if (place) {
        snapshot_->MarkerMade(kBadSuffix);  // the listing knows nothing of it
        const bool renames = mayRename && ctx_.options.RenameBadRars1;
        if (renames) {
            leftAlone = RenameBadFile(place->folder, place->name, judged);
            movedAway_.insert(path);
        }
        // Another file that has taken the judged file's place gets no marker either.
        const bool replaced = !leftAlone.empty() ||
                              (!renames && judged && place->folder.IdentifyEntry(place->name) != judged);
        if (!replaced && ctx_.options.MakeDummyofBadRars1) {
            CreateMarkerFile(place->folder, place->name + kBadSuffix);
        }
    }
    if (ctx_.runOptions.sounds) ctx_.host.PlaySound(SoundEvent::Bad);
    return leftAlone;
}

void SfvCheck::ActOnMissing(const std::string& name, bool mayMark) {
    ++counts_.missing;
    const std::optional<EntryPlace> place =
        mayMark && ctx_.options.MakeDummyofBadRars1 ? entryFolders_.Find(name) : std::nullopt;
    // A file found there through the held folder came after the lookup: it is not marked missing.
    const std::optional<DirEntry> there = place ? place->folder.Find(place->name) : std::nullopt;
    if (place && (!there || (there->attributes & kAttrDirectory) != 0)) {
        snapshot_->MarkerMade(kMissingSuffix);  // the listing knows nothing of it
        CreateMarkerFile(place->folder, place->name + kMissingSuffix);
    }
    if (ctx_.runOptions.sounds) ctx_.host.PlaySound(SoundEvent::Missing);
}

void SfvCheck::MessageRow(const char* folderText) {
    ctx_.host.AddFileRow({"用户放弃..", folderText, "", "", ctx_.runOptions.colors.bad});
}

// After the entries' rows, before the separator: the files no list of the tree names.
void SfvCheck::ReportUnlisted() {
    RunState& run = ctx_.run;
    if (!ctx_.runOptions.reportUnlisted || run.StopFlag || run.HaltFlag || run.SkipSfvFlag) return;
    // A pick checks some entries, but the list still names all of them.
    EntryList named;
    if (!wholeSet_) ReadChecksumList(sfvPath_, named, scratchRun_);
    const std::vector<UnlistedFile> unlisted =
        UnlistedFiles(folder_, sfvPath_, wholeSet_ ? entries_ : named, ctx_.runOptions.programFolder, run);
    for (const UnlistedFile& file : unlisted) {
        if (!ctx_.unlistedNamed.insert(FileNameComparisonForm(folder_ + file.name)).second) continue;
        ctx_.host.AddFileRow({file.name, folder_, kStatusUnlisted, FormatThousands(file.size),
                              ctx_.runOptions.colors.missing});
    }
}

void SfvCheck::Finish() {
    ReportUnlisted();
    ctx_.host.AddFileRow({"", "", "", "", ctx_.runOptions.colors.good});
    ctx_.host.AddSfvRow({sfvPath_, std::to_string(counts_.total), std::to_string(counts_.good),
                         std::to_string(counts_.bad), std::to_string(counts_.missing)});
    // The record goes only when the whole set was checked and found good; a pick of some entries
    // (or a cancelled picker) leaves the record of the files it did not check.
    if (ctx_.runOptions.skipKnownGood) {
        if (wholeSet_ && counts_.good == counts_.total) {
            store_.DeleteKnownGood(sfvPath_);
        } else if (!knownGood_.Keys().empty()) {
            store_.SaveKnownGood(sfvPath_, knownGood_.Keys());
        }
    }
    ctx_.host.SetBusyCursor(false);
    ctx_.host.SfvFinished();
}

}  // namespace

void VerifySfvFile(const CheckJob& job, VerifyContext& context) {
    RunState& run = context.run;
    run.BytesDone = 0;
    run.BytesTotal = 0;
    run.SkipSfvFlag = false;
    run.SetLastCheckedSfv(job.sfvPath);
    SfvCheck check(context, job.sfvPath);
    try {
        check.Run(job.choice);
    } catch (const std::bad_alloc&) {
        check.GiveUp();
    }
}

}  // namespace tarnel
