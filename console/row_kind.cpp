#include "console/row_kind.h"

#include "verify/verifier.h"

namespace tarnel::console {

FileRowKind KindOf(const FileRow& row) {
    if (row.name.empty() && row.folder.empty()) return FileRowKind::End;
    if (row.status == kStatusGood) return FileRowKind::Good;
    if (row.status == kStatusBad) return row.error.empty() ? FileRowKind::Bad : FileRowKind::Unreadable;
    if (row.status == kStatusMissing) return FileRowKind::Missing;
    if (row.status == kStatusUnlisted) return FileRowKind::Unlisted;
    if (row.status.empty() && row.size.empty()) return FileRowKind::Message;
    return FileRowKind::Unfinished;
}

SfvRowKind KindOf(const SfvRow& row) {
    const bool counts =
        !row.total.empty() && row.total.find_first_not_of("0123456789") == std::string::npos;
    if (counts) return SfvRowKind::Counts;
    return row.total == "Error" ? SfvRowKind::Error : SfvRowKind::Message;
}

}  // namespace tarnel::console
