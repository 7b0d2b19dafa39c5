#include "settings/settings.h"

#include <algorithm>

#include "core/text.h"
#include "create/sfv_text.h"
#include "platform/file_system.h"
#include "platform/thread_priority.h"
#include "settings/color_names.h"
#include "settings/ini_file.h"
#include "verify/check_session.h"
#include "verify/path_routines.h"

namespace tarnel {

const char* const kSettingsFileName = "Dovel.dat";

namespace {

constexpr const char* kSystem = "System";
constexpr const char* kWindowSizes = "WindowSizes";
constexpr const char* kSound = "Sound";
constexpr const char* kColors = "Colors";
constexpr const char* kCreate = "Create";

// Indexed by tag - 1, like the width arrays in Settings: the column with tag 4 is kept under
// "TopColumn4". The loops in VisitKeys must stay within these lengths.
constexpr const char* kTopColumnKeys[] = {"TopColumn1", "TopColumn2", "TopColumn3", "TopColumn4"};
constexpr const char* kLowColumnKeys[] = {"LowColumn1", "LowColumn2", "LowColumn3", "LowColumn4",
                                          "LowColumn5"};

// The key table, in file order. Load and save walk the same list with a reader or a writer, so
// the two cannot disagree on a key, its section or its default. `S` is Settings or const Settings.
//
// The visitor has:
//   Boolean(section, key, field, default)
//   Integer(section, key, field, default)
//   Text(section, key, field, default)
//   Colour(section, key, field, defaultName)
//   ReadOnlyBoolean(section, key, value, default): read, never written
//   Priority(section, key, field)
//   ColumnWidth(section, key, field, list, tag, written)
template <class S, class Visitor>
void VisitKeys(S& s, Visitor& v) {
    v.Boolean(kSystem, "RenameRAR", s.RenameBadRars1, false);
    v.Boolean(kSystem, "MakeDummyRAR", s.MakeDummyofBadRars1, false);
    v.Boolean(kSystem, "UseSound", s.SoundsOn, false);
    v.Boolean(kSystem, "TestSubFolders", s.TestSubfolders1, true);
    v.Boolean(kSystem, "SkipKnownGoodFiles", s.SkipKnownGoodFiles1, true);
    v.Text(kSystem, "LastSfvPath", s.LastSfvPath, "");
    v.Priority(kSystem, "ThreadPriority", s.ThreadPriority);
    v.Boolean(kSystem, "AutoColumnResize", s.AutoColumnResize, true);
    v.Boolean(kSystem, "ShowColumnFSize", s.ShowColumnFSize, false);
    v.Text(kSystem, "AColumnOrder", s.AColumnOrder, "1243");
    v.Text(kSystem, "SColumnOrder", s.SColumnOrder, "12345");
    // The old single switches are the defaults of the verbs that replaced them.
    bool onFolders = true;
    v.ReadOnlyBoolean(kSystem, "RClickOnFolders", onFolders, true);
    v.Boolean(kSystem, "RClickOnFoldersCheck", s.DovelFolder1, onFolders);
    v.Boolean(kSystem, "RClickOnFoldersCheckSpe", s.DovelSpecifikinFolder1, false);
    v.Boolean(kSystem, "RClickOnFoldersCreate", s.CreateSFVinFolder1, onFolders);
    v.Boolean(kSystem, "RClickOnFoldersCreateSpe", s.CreateSpecifikSFVinFolder1, false);
    bool onFiles = false;
    v.ReadOnlyBoolean(kSystem, "RClickOnFiles", onFiles, false);
    v.Boolean(kSystem, "RClickOnFileCheck", s.CheckSFVFile1, onFiles);
    v.Boolean(kSystem, "RClickOnFileCheckSpe", s.CheckSpecifikFiles1, false);
    v.Boolean(kSystem, "ShowETASpeed", s.ShowETASpeed1, false);
    v.Boolean(kSystem, "TestOtherLists", s.TestOtherLists, false);
    v.Boolean(kSystem, "ReportUnlisted", s.ReportUnlisted, false);

    v.Integer(kWindowSizes, "WinPosX", s.MainWindow.top, -1);
    v.Integer(kWindowSizes, "WinPosY", s.MainWindow.left, -1);
    v.Integer(kWindowSizes, "WinSizeX", s.MainWindow.width, -1);
    v.Integer(kWindowSizes, "WinSizeY", s.MainWindow.height, -1);
    for (int tag = 1; tag <= 4; ++tag) {
        // The size column's width only while that column shows.
        v.ColumnWidth(kWindowSizes, kTopColumnKeys[tag - 1], s.TopColumn[tag - 1], ResultList::ArchiveList,
                      tag, tag != 4 || s.ShowColumnFSize);
    }
    for (int tag = 1; tag <= 5; ++tag) {
        v.ColumnWidth(kWindowSizes, kLowColumnKeys[tag - 1], s.LowColumn[tag - 1], ResultList::StatusList,
                      tag, true);
    }
    v.Integer(kWindowSizes, "ChkBoxPosX", s.PickerBounds.left, -1);
    v.Integer(kWindowSizes, "ChkBoxPosY", s.PickerBounds.top, -1);
    v.Integer(kWindowSizes, "ChkBoxSizeX", s.PickerBounds.width, -1);
    v.Integer(kWindowSizes, "ChkBoxSizeY", s.PickerBounds.height, -1);

    v.Text(kSound, "Wav_Bad", s.WavBad, "");
    v.Text(kSound, "Wav_Missing", s.WavMissing, "");
    v.Text(kSound, "Wav_Done", s.WavDone, "");

    v.Colour(kColors, "ColorBagground", s.ListColors.background, "clBlack");
    v.Colour(kColors, "ColorOK", s.ListColors.good, "clLime");
    v.Colour(kColors, "ColorBad", s.ListColors.bad, "clRed");
    v.Colour(kColors, "ColorMissing", s.ListColors.missing, "clSilver");

    v.Boolean(kCreate, "IncludeFileInfo", s.IncludeFileInfoInSFV1, false);
    v.Boolean(kCreate, "IncludeNFO", s.IncludeNFOInSFV1, false);
    v.Text(kCreate, "IncludeFile", s.IncludeFile, "");
    v.Text(kCreate, "ExcludeTypes", s.ExcludeTypes, kDefaultExcludeTypes);
    v.Text(kCreate, "DefaultFileName", s.DefaultFileName, "");
    v.Boolean(kCreate, "ListFilesCreated", s.ListFilesCreated1, false);
    v.Text(kCreate, "ListType", s.ListType, "sfv");
}

// The loading visitor. Each method overwrites its field, so no earlier value of a visited field
// survives a load. It keeps references, so the IniFile and the report must outlive it.
class KeyReader {
public:
    KeyReader(const IniFile& ini, SettingsLoadReport& report) : ini_(ini), report_(report) {}

    void Boolean(const char* section, const char* key, bool& field, bool dflt) {
        field = ini_.ReadBool(section, key, dflt);
    }
    void ReadOnlyBoolean(const char* section, const char* key, bool& value, bool dflt) {
        value = ini_.ReadBool(section, key, dflt);
    }
    void Integer(const char* section, const char* key, int32_t& field, int32_t dflt) {
        field = ini_.ReadInteger(section, key, dflt);
    }
    // The list, the tag and the written flag matter to the writer alone: a hidden size column's
    // width is still read. A width missing from the file becomes -1.
    void ColumnWidth(const char* section, const char* key, int32_t& field, ResultList, int, bool) {
        field = ini_.ReadInteger(section, key, -1);
    }
    void Priority(const char* section, const char* key, int& field) {
        // There are two fallbacks. A missing key gives kPriorityBelowNormal, which passes the
        // range test, while a number outside the range, such as 7, gives kStartupPriorityLevel,
        // which is 0.
        const int32_t level = ini_.ReadInteger(section, key, kPriorityBelowNormal);
        field = level >= kPriorityIdle && level <= kPriorityNormal ? level : kStartupPriorityLevel;
    }
    void Text(const char* section, const char* key, std::string& field, const char* dflt) {
        field = ini_.ReadString(section, key, dflt);
    }
    void Colour(const char* section, const char* key, uint32_t& field, const char* defaultName) {
        // A missing key yields the default's own name, which parses, so the message below is for
        // text that is present but unreadable.
        const std::string text = ini_.ReadString(section, key, defaultName);
        const std::optional<uint32_t> colour = StringToColor(text);
        if (colour) {
            field = *colour;
            return;
        }
        // The dereference has no check of its own: it relies on StringToColor knowing each
        // defaultName in VisitKeys, so a new colour key needs a known name too.
        field = *StringToColor(defaultName);
        report_.messages.push_back("'" + text + "' 不是有效整数值");
    }

private:
    const IniFile& ini_;
    SettingsLoadReport& report_;
};

// The saving visitor. It takes fields by value or const reference because SaveSettings visits a
// const Settings, and it ignores the defaults, so a field equal to its default is written as well.
class KeyWriter {
public:
    KeyWriter(IniFile& ini, const ColumnWidthFn& columnWidth) : ini_(ini), columnWidth_(columnWidth) {}

    void Boolean(const char* section, const char* key, bool field, bool) {
        ini_.WriteBool(section, key, field);
    }
    // Does nothing, so the entry stays as it was read back from the file, and an absent one is not
    // created.
    void ReadOnlyBoolean(const char*, const char*, bool, bool) {}
    void Integer(const char* section, const char* key, int32_t field, int32_t) {
        ini_.WriteInteger(section, key, field);
    }
    void ColumnWidth(const char* section, const char* key, int32_t field, ResultList list, int tag,
                     bool written) {
        if (!written) return;
        // An empty std::function tests false, and calling it would throw std::bad_function_call;
        // the width stored in the Settings is used then.
        ini_.WriteInteger(section, key, columnWidth_ ? columnWidth_(list, tag) : field);
    }
    void Priority(const char* section, const char* key, int field) {
        // PriorityItemClick stores its level unchecked, so the range is enforced here, on the way
        // to the file.
        ini_.WriteInteger(section, key, ClampPriorityLevel(field));
    }
    void Text(const char* section, const char* key, const std::string& field, const char*) {
        ini_.WriteString(section, key, field);
    }
    void Colour(const char* section, const char* key, uint32_t field, const char*) {
        // The field holds just the number, so a colour that was loaded by name goes back to the
        // file as an integer.
        ini_.WriteString(section, key, ColorToString(field));
    }

private:
    IniFile& ini_;
    const ColumnWidthFn& columnWidth_;
};

// Finds a key of the table by name and tells whether a value would be read as written.
class KeyFinder {
public:
    explicit KeyFinder(std::string_view key) : key_(AsciiLower(std::string(key))) {}

    void Boolean(const char* section, const char* key, bool, bool) { Found(section, key, Form::Integer); }
    void ReadOnlyBoolean(const char* section, const char* key, bool, bool) { Found(section, key, Form::Integer); }
    void Integer(const char* section, const char* key, int32_t, int32_t) { Found(section, key, Form::Integer); }
    void ColumnWidth(const char* section, const char* key, int32_t, ResultList, int, bool) {
        Found(section, key, Form::Integer);
    }
    void Priority(const char* section, const char* key, int) { Found(section, key, Form::Integer); }
    void Text(const char* section, const char* key, const std::string&, const char*) {
        Found(section, key, Form::Text);
    }
    void Colour(const char* section, const char* key, uint32_t, const char*) { Found(section, key, Form::Colour); }

    // The section and the key's own spelling; nullptr when the table has no such key.
    const char* Section() const { return section_; }
    const char* Key() const { return keyFound_; }
    bool Reads(std::string_view value) const {
        switch (form_) {
            case Form::Integer:
                return ParseIntegerText(value).has_value();
            case Form::Colour:
                return StringToColor(value).has_value();
            case Form::Text:
                return true;
        }
        return false;
    }

private:
    enum class Form { Integer, Colour, Text };

    void Found(const char* section, const char* key, Form form) {
        if (section_ != nullptr || AsciiLower(key) != key_) return;
        section_ = section;
        keyFound_ = key;
        form_ = form;
    }

    std::string key_;
    const char* section_ = nullptr;
    const char* keyFound_ = nullptr;
    Form form_ = Form::Text;
};

KeyFinder FindKey(std::string_view key) {
    KeyFinder finder(key);
    Settings defaults;
    VisitKeys(defaults, finder);
    return finder;
}

}  // namespace

std::string SettingOverrideProblem(const SettingOverride& override) {
    const KeyFinder found = FindKey(override.key);
    if (found.Section() == nullptr) return "'" + override.key + "' is no settings key";
    if (!found.Reads(override.value)) return "'" + override.value + "' is no value of " + found.Key();
    return {};
}

SettingsLoadReport LoadSettings(const std::string& path, Settings& settings) {
    return LoadSettings(path, settings, {});
}

SettingsLoadReport LoadSettings(const std::string& path, Settings& settings,
                                const std::vector<SettingOverride>& overrides) {
    SettingsLoadReport report;
    IniFile ini;
    IoError error;
    if (!ini.Load(path, &error)) report.readError = error.text;
    for (const SettingOverride& override : overrides) {
        const KeyFinder found = FindKey(override.key);
        if (found.Section() != nullptr) ini.WriteString(found.Section(), found.Key(), override.value);
    }
    KeyReader reader(ini, report);
    VisitKeys(settings, reader);
    if (!settings.DefaultFileName.empty() && !IsPlainFileName(settings.DefaultFileName)) {
        report.createError = DefaultFileNameRefusal(settings.DefaultFileName);
        report.messages.push_back(report.createError);
        settings.DefaultFileName.clear();
    }
    return report;
}

std::string DefaultFileNameRefusal(const std::string& value) {
    return "DefaultFileName '" + value +
           "' is not a file name (it holds a separator, a drive or only dots); the SFV files are named "
           "after their files";
}

bool SaveSettings(const std::string& path, const Settings& settings, const ColumnWidthFn& columnWidth,
                  std::string* message) {
    // The file is read back so that what this program does not write stays: unknown keys and
    // lines, the read-only keys, and "TopColumn4" while the size column is hidden. A file that
    // exists but cannot be read is left alone rather than replaced by a partial one.
    IniFile ini;
    bool saved = ini.Load(path);
    if (saved) {
        KeyWriter writer(ini, columnWidth);
        VisitKeys(settings, writer);
        saved = ini.Save(path);
    }
    // One message stands for both failures, the read back and the write. The caller may pass no
    // string.
    if (!saved && message) *message = "不能写入 " + path;
    return saved;
}

std::optional<ScreenRect> MainWindowStartBounds(const MainWindowBounds& saved) {
    // The top edge alone tells whether a placement was saved; left is passed on unchanged. With
    // top 0 and width -1 the width becomes 520, and a width of 5000 becomes 1600.
    if (saved.top < 0) return std::nullopt;
    return ScreenRect{saved.left, saved.top, std::clamp(saved.width, kMainMinWidth, kMainMaxWidth),
                      std::clamp(saved.height, kMainMinHeight, kMainMaxHeight)};
}

CreateSettings CreationSettingsOf(const Settings& settings) {
    CreateSettings create;
    create.pickerBounds = settings.PickerBounds;
    create.defaultFileName = settings.DefaultFileName;
    create.includeFile = settings.IncludeFile;
    create.excludeTypes = settings.ExcludeTypes;
    create.includeFileInfo = settings.IncludeFileInfoInSFV1;
    // The file is looked up at the time of the call. If it has gone since it was chosen, this run
    // leaves it out, while the Settings keep the switch and the name.
    create.includeNfo =
        settings.IncludeNFOInSFV1 && !settings.IncludeFile.empty() && FileExists(settings.IncludeFile);
    create.listFilesCreated = settings.ListFilesCreated1;
    // Built from the text on each call, so a changed ExcludeTypes takes effect with the next
    // CreateSettings made, not in one already handed out.
    create.excludeList = BuildExcludeList(settings.ExcludeTypes);
    return create;
}

void ApplyToSession(const Settings& settings, CheckSession& session) {
    session.Options.RenameBadRars1 = settings.RenameBadRars1;
    session.Options.MakeDummyofBadRars1 = settings.MakeDummyofBadRars1;
    session.Options.TestSubfolders1 = settings.TestSubfolders1;
    session.Options.TestOtherLists = settings.TestOtherLists;
    session.NextRun.sounds = settings.SoundsOn;
    session.NextRun.skipKnownGood = settings.SkipKnownGoodFiles1;
    session.NextRun.reportUnlisted = settings.ReportUnlisted;
    session.NextRun.colors = settings.ListColors;
    if (session.ThreadPriority() != settings.ThreadPriority)
        session.SetThreadPriority(settings.ThreadPriority);
}

void RenameBadRars1Click(Settings& settings) {
    settings.RenameBadRars1 = !settings.RenameBadRars1;
    // Only switching on clears the other option. If a file loaded with both on, a click here turns
    // renaming off and leaves MakeDummyofBadRars1 on.
    if (settings.RenameBadRars1) settings.MakeDummyofBadRars1 = false;
}

void MakeDummyofBadRars1Click(Settings& settings) {
    settings.MakeDummyofBadRars1 = !settings.MakeDummyofBadRars1;
    if (settings.MakeDummyofBadRars1) settings.RenameBadRars1 = false;
}

void PriorityItemClick(Settings& settings, int level) { settings.ThreadPriority = level; }

bool Background1Click(Settings& settings, ListColorItem item,
                      const std::optional<ColorDialogAnswer>& answer) {
    if (!answer) return false;
    // The first custom colour wins over the picked one: with chosen 0x0000FF and firstCustom
    // 0x00FF00, 0x00FF00 is stored.
    const uint32_t colour = answer->firstCustom.value_or(answer->chosen);
    switch (item) {
        case ListColorItem::Background:
            settings.ListColors.background = colour;
            break;
        case ListColorItem::Good:
            settings.ListColors.good = colour;
            break;
        case ListColorItem::Bad:
            settings.ListColors.bad = colour;
            break;
        case ListColorItem::Missing:
            settings.ListColors.missing = colour;
            break;
    }
    return true;
}

// The member defaults of ListColors have to match the four colour names in VisitKeys, or this
// reset and a load without those keys would give different colours.
void Backtodefault1Click(Settings& settings) { settings.ListColors = ListColors{}; }

void IncludeNfoFileChosen(Settings& settings, const std::optional<std::string>& chosenFile) {
    // A cancel clears both the switch and the name, so the file chosen earlier is forgotten.
    settings.IncludeNFOInSFV1 = chosenFile.has_value();
    settings.IncludeFile = chosenFile.value_or(std::string());
}

InputPrompt ExcludeTypesPrompt(const Settings& settings) {
    return {"要排除的文件类型", "输入要从 SFV 文件中排除的文件类型\r\n必须类似这样: #?.txt",
            settings.ExcludeTypes};
}

bool ExcludeTypesAnswer(Settings& settings, const std::optional<std::string>& typed) {
    // No value means cancelled. An empty string is a confirmed answer and replaces the old text.
    if (!typed) return false;
    settings.ExcludeTypes = *typed;
    return true;
}

InputPrompt DefaultFileNamePrompt(const Settings& settings) {
    return {"默认文件名称", "为 SFV 文件输入默认文件名称\r\n如果是空的 .. 程序将采用该名称",
            settings.DefaultFileName};
}

bool DefaultFileNameAnswer(Settings& settings, const std::optional<std::string>& typed) {
    if (!typed) return false;
    // The extension is added before the test, so the name tested is the one stored: "all" is
    // tested and kept as "all.sfv".
    const std::string name = WithSfvExtension(*typed);
    // A separator, a drive or ".." would put every SFV file outside the folder it lists.
    if (!name.empty() && !IsPlainFileName(name)) return false;
    settings.DefaultFileName = name;
    return true;
}

}  // namespace tarnel
