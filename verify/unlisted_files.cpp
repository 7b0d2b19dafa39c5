#include "verify/unlisted_files.h"

#include <unordered_set>

#include "core/checksum_list.h"
#include "core/sfv.h"
#include "core/text.h"
#include "platform/file_system.h"
#include "verify/folder_scan.h"
#include "verify/folder_walk.h"
#include "verify/marker_files.h"
#include "verify/path_routines.h"

namespace tarnel {

namespace {

constexpr const char* kTemporaryStem = "~tarnel-sfv";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A name as the report compares it: '/' read as '\', "." elements dropped, compared as the file
// system compares names.
std::string ComparedName(const std::string& name) {
    std::string path;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        const std::string element = name.substr(start, end - start);
        if (!element.empty() && element != ".") path += (path.empty() ? "" : "\\") + element;
        start = end + 1;
    }
    return FileNameComparisonForm(path);
}

struct TreeListing {
    std::vector<UnlistedFile> files;  // every regular file but the program's and the lists'
    std::vector<std::string> lists;   // the lists' paths relative to the start
};

TreeListing ListTree(const std::string& start, const std::string& listPath, const std::string& programFolder,
                     const RunState& run) {
    TreeListing tree;
    const std::string records = FileNameComparisonForm(programFolder + "Progress\\");
    const std::string checked = FileNameComparisonForm(listPath);
    FolderWalk walk(start);
    while (const std::optional<std::string> folder = walk.Next()) {
        if (run.StopFlag || run.HaltFlag) break;
        if (FileNameComparisonForm(*folder) == records) continue;
        const std::string relative = folder->substr(start.size());
        std::vector<DirEntry> entries;
        const bool listed = Fs().ListFolder(*folder, &entries);
        for (const DirEntry& entry : entries) {
            const EntryKind kind = ClassifyEntry(listed, entry.attributes, entry.name);
            if (kind == EntryKind::Folder || kind == EntryKind::LinkedFolder) {
                walk.AddSubfolder(*folder, entry);
            } else if (kind == EntryKind::File && IsWritableName(entry.name)) {
                if (IsListJobName(entry.name, true)) {
                    tree.lists.push_back(relative + entry.name);
                } else if (FileNameComparisonForm(*folder + entry.name) != checked && !IsProgramOrListFile(entry.name) &&
                           (entry.attributes & kAttrDevice) == 0) {
                    tree.files.push_back({relative + entry.name, entry.size});
                }
            }
        }
    }
    return tree;
}

void AddNames(const std::string& listFolder, const EntryList& entries, std::unordered_set<std::string>& named) {
    for (const std::string_view line : entries) named.insert(ComparedName(listFolder + SfvEntryName(line)));
}

}  // namespace

bool IsProgramOrListFile(const std::string& name) {
    return IsListJobName(name, true) || EndsWith(name, kMissingSuffix) || EndsWith(name, kBadSuffix) ||
           name.rfind(kTemporaryStem, 0) == 0;
}

std::vector<UnlistedFile> UnlistedFiles(const std::string& folder, const std::string& listPath,
                                        const EntryList& listEntries,
                                        const std::string& programFolder, const RunState& run) {
    TreeListing tree = ListTree(folder, listPath, programFolder, run);
    std::unordered_set<std::string> named;
    AddNames("", listEntries, named);
    const std::string checked = FileNameComparisonForm(listPath);
    for (const std::string& list : tree.lists) {
        if (FileNameComparisonForm(folder + list) == checked) continue;
        EntryList entries;
        RunState sizing;  // the sizes are not wanted
        ReadChecksumList(folder + list, entries, sizing);
        AddNames(FolderOf(list), entries, named);
    }
    std::vector<UnlistedFile> unlisted;
    for (UnlistedFile& file : tree.files) {
        if (named.count(ComparedName(file.name)) == 0) unlisted.push_back(std::move(file));
    }
    return unlisted;
}

}  // namespace tarnel
