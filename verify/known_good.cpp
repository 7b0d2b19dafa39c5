#include "verify/known_good.h"

#include <memory>

#include "core/text.h"
#include "platform/file_system.h"

namespace tarnel {

namespace {

constexpr size_t kRecordChunk = 64000;

std::string RecordText(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) {
        text += key;
        text += "\r\n";
    }
    return text;
}

// Writes `text` to a temporary file beside `path` and renames it over `path`.
bool WriteWhole(const std::string& path, const std::string& text, IoError* error) {
    const std::string temporary = path + ".new";
    std::unique_ptr<OpenFile> file =
        Fs().Open(temporary, Access::Write, Share::None, Disposition::CreateAlways, error);
    if (!file) return false;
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

std::string KnownGoodFileName(const std::string& sfvPath) {
    std::string name = AsciiLower(sfvPath);
    const size_t last = LastSeparator(name);
    if (last != std::string::npos) name[last] = '_';
    const size_t cut = LastSeparator(name, true);
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

KnownGoodStore::KnownGoodStore(std::string programFolder, CheckHost& host)
    : programFolder_(std::move(programFolder)), host_(host) {}

std::string KnownGoodStore::RecordPath(const std::string& sfvPath) const {
    return StoreFolder() + KnownGoodFileName(sfvPath);
}

void KnownGoodStore::ErrorRow(const char* verb, const char* what, const std::string& systemText) {
    // The marks around the first text are the acute accent, byte 0xB4 of the Western code page.
    const std::string mark = "\xB4";
    SfvRow row;
    row.path = std::string("Error ") + verb + " " + mark + what + mark + " !! (" + systemText + ")";
    row.good = " ";
    host_.AddSfvRow(row);
}

std::string KnownGoodStore::LoadKnownGood(const std::string& sfvPath) {
    const std::string path = RecordPath(sfvPath);
    std::string text;
    if (!FileExists(path)) return text;
    IoError error;
    std::unique_ptr<OpenFile> file =
        Fs().Open(path, Access::Read, Share::Read, Disposition::OpenExisting, &error);
    if (!file) {
        ErrorRow("Reading", "读取进程文件错误！！", error.text);
        return text;
    }
    std::unique_ptr<char[]> chunk(new char[kRecordChunk]);
    for (;;) {
        const std::optional<size_t> got = file->Read(chunk.get(), kRecordChunk, &error);
        if (!got) {
            ErrorRow("Reading", "读取进程文件错误！！", error.text);
            return text;
        }
        if (*got == 0) break;
        const std::string_view piece(chunk.get(), *got);
        text.append(piece.substr(0, piece.find('\0')));
    }
    file->Close(&error);
    return text;
}

void KnownGoodStore::SaveKnownGood(const std::string& sfvPath, const std::vector<std::string>& keys) {
    IoError error;
    const std::string folder = StoreFolder();
    if (!PathIsFolder(folder) && !Fs().CreateFolder(folder, &error)) {
        ErrorRow("Writing", "写入进程文件错误！！", error.text);
        return;
    }
    if (!WriteWhole(RecordPath(sfvPath), RecordText(keys), &error)) {
        ErrorRow("Writing", "写入进程文件错误！！", error.text);
    }
}

void KnownGoodStore::DeleteKnownGood(const std::string& sfvPath) {
    const std::string path = RecordPath(sfvPath);
    IoError ignored;
    if (FileExists(path)) Fs().DeleteFile(path, &ignored);
}

void KnownGoodKeys::LoadText(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        if (end > start) Add(text.substr(start, end - start));
        start = (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                    ? end + 2
                    : end + 1;
    }
}

bool KnownGoodKeys::Contains(const std::string& key) const { return index_.count(CaseFolded(key)) != 0; }

void KnownGoodKeys::Add(const std::string& key) {
    if (index_.insert(CaseFolded(key)).second) keys_.push_back(key);
}

}  // namespace tarnel
