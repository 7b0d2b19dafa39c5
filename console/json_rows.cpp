#include "console/json_rows.h"

#include "console/json_text.h"
#include "console/native_path.h"
#include "console/row_kind.h"

namespace tarnel::console {

namespace {

const char* StatusToken(FileRowKind kind) {
    switch (kind) {
        case FileRowKind::Good:
            return "good";
        case FileRowKind::Bad:
            return "bad";
        case FileRowKind::Unreadable:
            return "unreadable";
        case FileRowKind::Missing:
            return "missing";
        case FileRowKind::Unlisted:
            return "unlisted";
        default:
            return "unfinished";
    }
}

// "1.500" (the rows' thousands) as 1500.
std::string Digits(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9') digits += c;
    }
    return digits.empty() ? "null" : digits;
}

std::string TextOrNull(const std::string& text) { return text.empty() ? "null" : JsonString(text); }

std::string Field(const char* name, const std::string& value) {
    return std::string(",\"") + name + "\":" + value;
}

}  // namespace

void RowTotals::Add(const SfvRow& row) {
    switch (KindOf(row)) {
        case SfvRowKind::Counts:
            ++lists;
            total += std::stoull(row.total);
            good += std::stoull(row.good);
            bad += std::stoull(row.bad);
            missing += std::stoull(row.missing);
            break;
        case SfvRowKind::Error:
            ++errors;
            break;
        case SfvRowKind::Message:
            break;
    }
}

std::string JsonFileRow(const FileRow& row) {
    const FileRowKind kind = KindOf(row);
    if (kind == FileRowKind::End) return {};
    if (kind == FileRowKind::Message) {
        const std::string folder = row.folder.empty() ? "" : " " + ToNativePath(row.folder);
        return "{\"type\":\"message\",\"text\":" + JsonString(row.name + folder) + "}";
    }
    return "{\"type\":\"file\"" + Field("name", JsonString(row.name)) + Field("folder", JsonString(ToNativePath(row.folder))) +
           Field("status", std::string("\"") + StatusToken(kind) + "\"") + Field("size", Digits(row.size)) +
           Field("expected", TextOrNull(row.expected)) + Field("found", TextOrNull(row.found)) +
           Field("reason", TextOrNull(row.error)) + "}";
}

std::string JsonSfvRow(const SfvRow& row, const std::string& reason, uint64_t notEntries) {
    switch (KindOf(row)) {
        case SfvRowKind::Counts:
            return "{\"type\":\"list\"" + Field("path", JsonString(ToNativePath(row.path))) +
                   Field("status", row.total == row.good ? "\"complete\"" : "\"incomplete\"") +
                   Field("total", row.total) + Field("good", row.good) + Field("bad", row.bad) +
                   Field("missing", row.missing) + Field("not_entries", std::to_string(notEntries)) + "}";
        case SfvRowKind::Error:
            return "{\"type\":\"list\"" + Field("path", JsonString(ToNativePath(row.path))) +
                   Field("status", "\"error\"") + Field("reason", JsonString(reason)) + "}";
        case SfvRowKind::Message:
            break;
    }
    return "{\"type\":\"message\",\"text\":" + JsonString(row.path) + "}";
}

std::string JsonTotal(const RowTotals& totals) {
    return "{\"type\":\"total\"" + Field("lists", std::to_string(totals.lists)) +
           Field("errors", std::to_string(totals.errors)) + Field("total", std::to_string(totals.total)) +
           Field("good", std::to_string(totals.good)) + Field("bad", std::to_string(totals.bad)) +
           Field("missing", std::to_string(totals.missing)) + "}";
}

}  // namespace tarnel::console
