#include "verify/known_good.h"

#include <memory>
#include <string_view>

#include "core/crc32/crc32.h"
#include "core/text.h"
#include "core/text_file_form.h"
#include "platform/file_system.h"
#include "platform/fresh_file.h"
#include "platform/text_encoding.h"

namespace tarnel {

namespace {

constexpr size_t kRecordChunk = 64000;
constexpr std::string_view kOwnerMark = "SFV:";

// The SFV path as the owner line holds it: no byte that would end the line or the chunk.
std::string OwnerLine(const std::string& sfvPath) {
    std::string line(kOwnerMark);
    for (const char c : sfvPath) {
        switch (c) {
            case '%':
                line += "%25";
                break;
            case '\r':
                line += "%0D";
                break;
            case '\n':
                line += "%0A";
                break;
            case '\0':
                line += "%00";
                break;
            default:
                line += c;
        }
    }
    return line;
}

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

// The text after the first line and its line end.
std::string AfterFirstLine(const std::string& text) {
    size_t at = text.find_first_of("\r\n");
    if (at == std::string::npos) return std::string();
    at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    return text.substr(at);
}

bool MadeFor(std::string_view text, const std::string& sfvPath) {
    return FileNameComparisonForm(FirstLine(text)) == FileNameComparisonForm(OwnerLine(sfvPath));
}

std::string RecordText(const std::string& sfvPath, const std::vector<std::string>& keys) {
    std::string text = OwnerLine(sfvPath) + "\r\n";
    for (const std::string& key : keys) {
        text += key;
        text += "\r\n";
    }
    return text;
}

struct RecordRead {
    bool exists = false;
    bool failed = false;
    IoError error;
    std::string text;  // the chunks read, each up to its first NUL
};

// Reads a record in chunks of 64,000 bytes until a read returns none, or after the first chunk
// when `firstChunkOnly`. The attributes are looked at first: most records asked for do not exist,
// and under Wine that look costs a fraction of a failed open, which goes through Wine's server.
RecordRead ReadRecordBytes(const std::string& path, bool firstChunkOnly) {
    RecordRead read;
    if (!FileExists(path)) return read;
    read.exists = true;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Read, Share::Read, Disposition::OpenExisting, &read.error);
    if (!file) {
        read.failed = true;
        return read;
    }
    std::unique_ptr<char[]> chunk(new char[kRecordChunk]);
    for (;;) {
        const std::optional<size_t> got = file->Read(chunk.get(), kRecordChunk, &read.error);
        if (!got) {
            read.failed = true;
            return read;
        }
        if (*got == 0) break;
        const std::string_view piece(chunk.get(), *got);
        read.text.append(piece.substr(0, piece.find('\0')));
        if (firstChunkOnly) break;
    }
    IoError ignored;
    file->Close(&ignored);
    return read;
}

// The record as ReadRecordBytes reads it, its text in the engine's form: a record written by a
// build that held its text in the code page reads as the same record.
RecordRead ReadRecord(const std::string& path, bool firstChunkOnly) {
    RecordRead read = ReadRecordBytes(path, firstChunkOnly);
    read.text = EngineTextOfTextFile(read.text);
    return read;
}

// Writes `text` to a temporary file beside `path` that this call creates (never one that exists,
// so a link planted under its name leads nowhere) and renames it over `path`.
bool WriteWhole(const std::string& path, const std::string& text, IoError* error) {
    FreshFile fresh = CreateFreshFile(path + ".new", Share::None, error);
    if (!fresh.file) return false;
    const std::string& temporary = fresh.path;
    std::unique_ptr<OpenFile>& file = fresh.file;
    bool ok = true;
    for (size_t at = 0; ok && at < text.size(); at += kRecordChunk) {
        const size_t size = std::min(kRecordChunk, text.size() - at);
        ok = file->Write(text.data() + at, size, error);
    }
    ok = file->Close(ok ? error : nullptr) && ok;
    if (ok) ok = Fs().ReplaceFile(temporary, path, error);
    if (!ok) {
        IoError ignored;
        Fs().DeleteFile(temporary, &ignored);
    }
    return ok;
}

}  // namespace

namespace {

// Room a record's name keeps for what may follow it: the second name's "~" and eight digits, and
// a temporary file's ".new" with a number of its series ("-100").
constexpr size_t kRecordNameRoom = 9 + 8;

// The name a record takes as the program has always named it: the folder name, "_" and the SFV
// file's name, in lower case.
std::string PlainRecordName(const std::string& sfvPath) {
    std::string name = AsciiLower(sfvPath);
    const size_t last = LastSeparator(name);
    if (last != std::string::npos) name[last] = '_';
    const size_t cut = LastSeparator(name, true);
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

bool FitsWithRoom(const std::string& name) {
    return NameFitsFileSystem(name + std::string(kRecordNameRoom, '~'));
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string KnownGoodPathChecksum(const std::string& sfvPath) {
    // The checksum of the path in the code page where it has a form there, so that a record of a
    // build that held its text in the code page keeps its name.
    const std::string folded = FileNameComparisonForm(sfvPath);
    const std::string path = CodePageTextFromEngine(folded).value_or(folded);
    return "~" + AsciiLower(Hex8(Crc32Of(path.data(), path.size())));
}

std::string KnownGoodFileName(const std::string& sfvPath) {
    std::string name = PlainRecordName(sfvPath);
    if (FitsWithRoom(name)) return name;
    // Shortened to fit, never inside a UTF-8 sequence, and told apart by the full path's checksum.
    const std::string checksum = KnownGoodPathChecksum(sfvPath);
    while (!name.empty() && !FitsWithRoom(name + checksum)) {
        size_t keep = name.size() - 1;  // the last character goes whole
        while (keep > 0 && IsUtf8Continuation(name[keep])) --keep;
        name.resize(keep);
    }
    return name + checksum;
}

std::string SecondKnownGoodFileName(const std::string& sfvPath) {
    return KnownGoodFileName(sfvPath) + KnownGoodPathChecksum(sfvPath);
}

KnownGoodStore::KnownGoodStore(std::string programFolder, CheckHost& host)
    : programFolder_(std::move(programFolder)), host_(host) {}

std::string KnownGoodStore::RecordPath(const std::string& sfvPath) const {
    return StoreFolder() + KnownGoodFileName(sfvPath);
}

std::string KnownGoodStore::SecondRecordPath(const std::string& sfvPath) const {
    return StoreFolder() + SecondKnownGoodFileName(sfvPath);
}

void KnownGoodStore::ErrorRow(const char* verb, const char* what, const std::string& systemText) {
    // The marks around the first text are the acute accent, U+00B4, in the engine's UTF-8 (the
    // console has always shown it so).
    const std::string mark = "\xC2\xB4";
    SfvRow row;
    row.path = std::string("Error ") + verb + " " + mark + what + mark + " !! (" + systemText + ")";
    row.good = " ";
    host_.AddSfvRow(row);
}

// Whose record a file is, from its owner line. A record that cannot be read, or has no owner
// line, may be anybody's: it vouches for nothing and may be replaced.
KnownGoodStore::Owner KnownGoodStore::OwnerOf(const std::string& recordPath,
                                              const std::string& sfvPath) const {
    const RecordRead read = ReadRecord(recordPath, true);
    if (!read.exists) return Owner::NoRecord;
    if (read.failed || FirstLine(read.text).substr(0, kOwnerMark.size()) != kOwnerMark) return Owner::Unknown;
    return MadeFor(read.text, sfvPath) ? Owner::ThisSfv : Owner::OtherSfv;
}

// The record of this SFV file where it has one; else the record name when that is free or holds
// no owner's record, else the second name.
std::string KnownGoodStore::SavePath(const std::string& sfvPath) const {
    const std::string first = RecordPath(sfvPath);
    const std::string second = SecondRecordPath(sfvPath);
    const Owner atFirst = OwnerOf(first, sfvPath);
    if (atFirst == Owner::ThisSfv) return first;
    if (OwnerOf(second, sfvPath) == Owner::ThisSfv) return second;
    return atFirst == Owner::OtherSfv ? second : first;
}

std::string KnownGoodStore::LoadKnownGood(const std::string& sfvPath) {
    loadedNoneFor_.reset();
    bool none = true;
    for (const std::string& path : {RecordPath(sfvPath), SecondRecordPath(sfvPath)}) {
        const RecordRead read = ReadRecord(path, false);
        if (read.failed) ErrorRow("Reading", "读取进程文件错误！！", read.error.text);
        none = none && !read.exists;
        if (read.exists && MadeFor(read.text, sfvPath)) return AfterFirstLine(read.text);
    }
    if (none) loadedNoneFor_ = sfvPath;
    return std::string();
}

void KnownGoodStore::SaveKnownGood(const std::string& sfvPath, const std::vector<std::string>& keys) {
    loadedNoneFor_.reset();
    IoError error;
    const std::string folder = StoreFolder();
    if (!PathIsFolder(folder) && !Fs().CreateFolder(folder, &error)) {
        ErrorRow("Writing", "写入进程文件错误！！", error.text);
        return;
    }
    if (!WriteWhole(SavePath(sfvPath), TextFileBytes(RecordText(sfvPath, keys)), &error)) {
        ErrorRow("Writing", "写入进程文件错误！！", error.text);
    }
}

void KnownGoodStore::DeleteKnownGood(const std::string& sfvPath) {
    if (loadedNoneFor_ == sfvPath) return;
    IoError ignored;
    const std::string first = RecordPath(sfvPath);
    const Owner atFirst = OwnerOf(first, sfvPath);
    if (atFirst == Owner::ThisSfv || atFirst == Owner::Unknown) Fs().DeleteFile(first, &ignored);
    const std::string second = SecondRecordPath(sfvPath);
    if (OwnerOf(second, sfvPath) == Owner::ThisSfv) Fs().DeleteFile(second, &ignored);
}

}  // namespace tarnel
