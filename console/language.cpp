#include "console/language.h"

#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <optional>
#include <cstdio>
#include <string_view>
#include <sys/stat.h>

namespace tarnel::console {

namespace {

constexpr const char* kDomain = "tarnel";

// The folder of the running program, with its slash; empty when it cannot be told.
std::string ProgramDirectory() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string_view program(path, static_cast<size_t>(length));
    const size_t slash = program.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(program.substr(0, slash + 1));
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// "locale" beside the program, else "../share/locale" from it.
std::string CatalogueFolder() {
    const std::string folder = ProgramDirectory();
    if (folder.empty()) return {};
    if (IsFolder(folder + "locale")) return folder + "locale";
    return folder + "../share/locale";
}

// An engine text and its English form.
struct EngineText {
    const char* engine;
    const char* english;
};

// Texts the engine gives whole.
const EngineText kWholeTexts[] = {
    {" - 好 -", Untranslated("OK")},
    {" -!坏!-", Untranslated("BAD")},
    {"  缺少", Untranslated("MISSING")},
    {" 未列出", Untranslated("UNLISTED")},
    {"用户放弃..", Untranslated("Stopped by the user..")},
    {"队列已清除..", Untranslated("queue cleared..")},
    {"正在跳过 Sfv 文档..", Untranslated("skipping the SFV file..")},
    {"是否也要为子文件夹创建 Sfv-文件？", Untranslated("Create SFV files for the subfolders too?")},
    {"队列", Untranslated("Queue")},
    {"输入一个新文件名称..", Untranslated("Enter a new file name..")},
    {"正在搜索子文件夹..", Untranslated("Searching the subfolders..")},
};

// Texts the engine gives inside a text of its own: each is replaced where it stands.
const EngineText kInnerTexts[] = {
    {"名称无法写成路径", Untranslated("name that cannot be written in a path")},
    {"链接通向已搜索的文件夹", Untranslated("link to a folder searched already")},
    {"无法进入文件夹", Untranslated("folder that cannot be entered")},
    {"读取进程文件错误！！", Untranslated("error reading the progress file!!")},
    {"写入进程文件错误！！", Untranslated("error writing the progress file!!")},
};

// Texts around one value: before it, after it, and the English form with %s for it.
struct EngineFrame {
    const char* before;
    const char* after;
    const char* english;
};

const EngineFrame kFrames[] = {
    {"", " 已经存在.. 是否覆盖？", Untranslated("%s exists already.. overwrite it?")},
    {"'", "' 不是有效整数值", Untranslated("'%s' is not a valid integer value")},
};

bool Frames(const std::string& text, const EngineFrame& frame) {
    const std::string_view before = frame.before, after = frame.after;
    return text.size() >= before.size() + after.size() && text.compare(0, before.size(), before) == 0 &&
           text.compare(text.size() - after.size(), after.size(), after) == 0;
}

std::string Filled(const char* format, const std::string& value) { return FillIn(format, value); }

// "找到 N 文件夹..": the folders a creation run found.
std::optional<std::string> FoundFolders(const std::string& text) {
    const std::string_view before = "找到 ", after = " 文件夹..";
    if (text.size() <= before.size() + after.size() || text.compare(0, before.size(), before) != 0 ||
        text.compare(text.size() - after.size(), after.size(), after) != 0) {
        return std::nullopt;
    }
    const std::string number = text.substr(before.size(), text.size() - before.size() - after.size());
    if (number.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const unsigned long count = std::stoul(number);
    return Filled(TrPlural("found %s folder..", "found %s folders..", count), number);
}

}  // namespace

std::string FillIn(const char* format, const std::string& first, const std::string& second) {
    std::string text = format;
    const size_t at = text.find("%s");
    if (at == std::string::npos) return text;
    text.replace(at, 2, first);
    const size_t next = text.find("%s", at + first.size());
    if (next != std::string::npos) text.replace(next, 2, second);
    return text;
}

void SetUpLanguage() {
    std::setlocale(LC_ALL, "");
    const std::string folder = CatalogueFolder();
    if (!folder.empty()) bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);
}

const char* Tr(const char* english) { return dgettext(kDomain, english); }

const char* TrPlural(const char* singular, const char* plural, unsigned long count) {
    return dngettext(kDomain, singular, plural, count);
}

std::string LocalizedText(const std::string& engineText) {
    for (const EngineText& text : kWholeTexts) {
        if (engineText == text.engine) return Tr(text.english);
    }
    for (const EngineFrame& frame : kFrames) {
        if (!Frames(engineText, frame)) continue;
        const size_t before = std::string_view(frame.before).size();
        const size_t after = std::string_view(frame.after).size();
        return Filled(Tr(frame.english), engineText.substr(before, engineText.size() - before - after));
    }
    if (std::optional<std::string> found = FoundFolders(engineText)) return *found;
    // A left-out folder's row begins with the reason; a record's error row holds its text after
    // "Error Reading " or "Error Writing " in acute accents. Nowhere else: the rest is a name.
    const size_t recordText = engineText.rfind("Error ", 0) == 0 ? engineText.find("\xC2\xB4") : std::string::npos;
    for (const EngineText& inner : kInnerTexts) {
        const std::string_view wanted = inner.engine;
        const size_t at = engineText.compare(0, wanted.size(), wanted) == 0 ? 0
                          : recordText != std::string::npos && engineText.compare(recordText + 2, wanted.size(), wanted) == 0
                              ? recordText + 2
                              : std::string::npos;
        if (at != std::string::npos) return std::string(engineText).replace(at, wanted.size(), Tr(inner.english));
    }
    return engineText;
}

}  // namespace tarnel::console
