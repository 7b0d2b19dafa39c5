// The main window's settings: every key of the settings file "Dovel.dat" with its run-time value,
// the load and the save, and the pure part of the menu handlers that change a setting.
//
// The file has the sections "System", "WindowSizes", "Sound", "Colors" and "Create". Values:
// booleans are written "1"/"0" and read as integers (non-zero is true); integers are decimal, or
// hexadecimal after "$" or "0x"; colours are a colour name or an integer and are written as the
// signed decimal integer; a value that cannot be read gives the key's default (a colour that
// cannot be read is also reported).
//
// The window shows the dialogs and prompts; the functions here take their answers and say what
// changes. Every handler that changes a setting is followed by SaveSettings. Nothing here is
// locked: all of it runs on the window thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "create/create_settings.h"  // PickerBounds, CreateSettings
#include "create/exclusion.h"        // kDefaultExcludeTypes
#include "verify/verifier.h"         // ListColors

namespace tarnel {

class CheckSession;

// The settings file's name; it lives in the program's folder.
extern const char* const kSettingsFileName;

// The main window's position and size as the "WindowSizes" keys keep them, -1 when unset. Mind
// the keys: "WinPosX" is the top edge and "WinPosY" the left edge.
struct MainWindowBounds {
    int32_t top = -1;     // "WinPosX"
    int32_t left = -1;    // "WinPosY"
    int32_t width = -1;   // "WinSizeX"
    int32_t height = -1;  // "WinSizeY"
};

// Every key's run-time value. Menu check marks are named after their menu items, but for SoundsOn
// (the item "Usesounds1"). A default-made Settings holds the key table's defaults (what loading a
// missing file gives).
struct Settings {
    // "System"
    bool RenameBadRars1 = false;              // "RenameRAR"
    bool MakeDummyofBadRars1 = false;         // "MakeDummyRAR"
    bool SoundsOn = false;                    // "UseSound"
    bool TestSubfolders1 = true;              // "TestSubFolders"
    bool SkipKnownGoodFiles1 = true;          // "SkipKnownGoodFiles"
    std::string LastSfvPath;                  // "LastSfvPath": folder ending in a backslash
    int ThreadPriority = 2;                   // "ThreadPriority": 0 idle .. 3 normal
    bool AutoColumnResize = true;             // "AutoColumnResize": AutoColumn1 checked, else ManualColumn1
    bool ShowColumnFSize = false;             // "ShowColumnFSize": the size column shows
    std::string AColumnOrder = "1243";        // "AColumnOrder": tag digits of the upper list
    std::string SColumnOrder = "12345";       // "SColumnOrder": tag digits of the lower list
    bool DovelFolder1 = true;                 // "RClickOnFoldersCheck"
    bool DovelSpecifikinFolder1 = false;      // "RClickOnFoldersCheckSpe"
    bool CreateSFVinFolder1 = true;           // "RClickOnFoldersCreate"
    bool CreateSpecifikSFVinFolder1 = false;  // "RClickOnFoldersCreateSpe"
    bool CheckSFVFile1 = false;               // "RClickOnFileCheck"
    bool CheckSpecifikFiles1 = false;         // "RClickOnFileCheckSpe"
    bool ShowETASpeed1 = false;               // "ShowETASpeed"
    bool TestOtherLists = false;              // "TestOtherLists": folder scans also take digest lists
    bool ReportUnlisted = false;              // "ReportUnlisted": files no list names get rows of their own

    // "WindowSizes"
    MainWindowBounds MainWindow;
    std::array<int32_t, 4> TopColumn{-1, -1, -1, -1};      // "TopColumn1".."4": index = tag - 1
    std::array<int32_t, 5> LowColumn{-1, -1, -1, -1, -1};  // "LowColumn1".."5": index = tag - 1
    tarnel::PickerBounds PickerBounds;  // "ChkBoxPosX" left, "ChkBoxPosY" top, "ChkBoxSizeX", "ChkBoxSizeY"

    // "Sound"
    std::string WavBad;      // "Wav_Bad"
    std::string WavMissing;  // "Wav_Missing"
    std::string WavDone;     // "Wav_Done"

    // "Colors": "ColorBagground", "ColorOK", "ColorBad", "ColorMissing"
    tarnel::ListColors ListColors;

    // "Create"
    bool IncludeFileInfoInSFV1 = false;               // "IncludeFileInfo"
    bool IncludeNFOInSFV1 = false;                    // "IncludeNFO"
    std::string IncludeFile;                          // "IncludeFile"
    std::string ExcludeTypes = kDefaultExcludeTypes;  // "ExcludeTypes"
    std::string DefaultFileName;                      // "DefaultFileName"
    bool ListFilesCreated1 = false;                   // "ListFilesCreated"
    std::string ListType = "sfv";                     // "ListType": sfv, md5, sha1, sha256 or sha512
};

// The priority level the main window starts with before its settings are read. A
// "ThreadPriority" outside 0 to 3 leaves the level there.
constexpr int kStartupPriorityLevel = 0;

struct SettingsLoadReport {
    // One "'%s' 不是有效整数值" per colour value that is neither a name nor an integer (that
    // colour keeps its default; every other key still loads), and the refusal of a
    // "DefaultFileName" that is no file name. The window shows them.
    std::vector<std::string> messages;
    // The platform's words when the file exists but could not be read (every key then has its
    // default); empty otherwise. A missing file is not an error.
    std::string readError;
    // Why a value of section "Create" was refused (also one of `messages`); empty when none was.
    std::string createError;
};

// The settings error for a "DefaultFileName" that is no plain file name (IsPlainFileName): a
// separator, a drive or ".." would put every SFV file outside the folder it lists. Such a value
// is refused when the settings are read; the SFV files are then named after their files.
std::string DefaultFileNameRefusal(const std::string& value);

// A value that stands in for one key's value of the file, for one run only (the console's
// --set KEY=VALUE): the key is a key of the table (ASCII letter case ignored), in whichever
// section it lives.
struct SettingOverride {
    std::string key;
    std::string value;
};

// Why `override` cannot stand: an unknown key, or a value the key's reader would not take (a
// boolean or integer that is no integer, a colour that is neither a name nor an integer); empty
// when it can.
std::string SettingOverrideProblem(const SettingOverride& override);

// Reads every key of the file at `path` into `settings` (each missing or unreadable value gives
// its default; "RClickOnFoldersCheck" and "RClickOnFoldersCreate" default to the read-only
// "RClickOnFolders", "RClickOnFileCheck" to "RClickOnFiles"). Creates nothing.
// Cost: one read of the file.
SettingsLoadReport LoadSettings(const std::string& path, Settings& settings);
// The same with `overrides` (each accepted by SettingOverrideProblem) in place of the file's
// values; the file is not written.
SettingsLoadReport LoadSettings(const std::string& path, Settings& settings,
                                const std::vector<SettingOverride>& overrides);

// The two result lists, for the column widths.
enum class ResultList { ArchiveList, StatusList };

// The current width of the column with `tag` in `list` (GetColumnWidth: 50 when no column has
// that tag).
using ColumnWidthFn = std::function<int32_t(ResultList list, int tag)>;

// Writes every key in table order into the file at `path`, keeping everything else the file
// holds (unknown keys, comments, and the read-only "RClickOnFolders" and "RClickOnFiles").
// "TopColumn4" is written only while ShowColumnFSize; a ThreadPriority outside 0 to 3 is written
// as 2. The column widths come from `columnWidth` when it is given, else from
// settings.TopColumn / LowColumn. The file is rewritten through a temporary file, so it is
// either the old or the new one. False with "不能写入 <path>" in `message` when the file cannot
// be read back or written; the file then is unchanged.
// Cost: one read and one write of the file.
bool SaveSettings(const std::string& path, const Settings& settings, const ColumnWidthFn& columnWidth = {},
                  std::string* message = nullptr);

// Main window placement at start: when "WinPosX" is 0 or more the saved bounds are used, the
// size held within the window's limits; otherwise nullopt and the window keeps its designed
// placement (centred, 520 x 376).
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};
constexpr int32_t kMainMinWidth = 520;
constexpr int32_t kMainMaxWidth = 1600;
constexpr int32_t kMainMinHeight = 375;
constexpr int32_t kMainMaxHeight = 1200;
std::optional<ScreenRect> MainWindowStartBounds(const MainWindowBounds& saved);

// What a creation run works with, taken from the settings: the "Create" keys, the picker's
// bounds, and the exclusion list built from "ExcludeTypes". The included text is used only while
// "IncludeFile" names an existing file.
CreateSettings CreationSettingsOf(const Settings& settings);

// Copies what a check run reads into the session: the live options, the sound and known-good
// flags and the colours the next worker takes, and the priority level (a running worker gets it
// at once). The main window calls it after loading and after every menu change; the console
// after loading.
void ApplyToSession(const Settings& settings, CheckSession& session);

// ---- The pure part of the menu handlers ------------------------------------------------------

// Toggle their item; the one now checked unchecks the other (a file with both on loads so).
void RenameBadRars1Click(Settings& settings);
void MakeDummyofBadRars1Click(Settings& settings);

// The four priority items: PriorityIdle1 0, PriorityAIdle1 1, PriorityBNormal1 2,
// PriorityNormal1 3. Sets the level; the window then checks that item alone and gives a running
// worker the level (CheckSession::SetThreadPriority, or ApplyToSession).
void PriorityItemClick(Settings& settings, int level);

// The colour items: Background1, OKFiles1, BadFiles1, MissingFiles1.
enum class ListColorItem { Background, Good, Bad, Missing };

// What the colour dialog gave: the colour chosen and, when the dialog's first custom colour has
// been set (it reports that slot as something other than "ColorA=FFFFFFFF"), that colour.
struct ColorDialogAnswer {
    uint32_t chosen = 0;
    std::optional<uint32_t> firstCustom;
};

// Background1Click: nullopt (cancelled) changes nothing and returns false (no save). Otherwise
// the first custom colour when set, else the chosen colour, is stored for `item`; true: the
// window gives both lists the background colour and saves.
bool Background1Click(Settings& settings, ListColorItem item, const std::optional<ColorDialogAnswer>& answer);

// Backtodefault1Click: black, lime, red, silver.
void Backtodefault1Click(Settings& settings);

// IncludeNFOInSFV1Click after the item was toggled on and the open dialog ran: the item is on
// when a file was chosen; IncludeFile becomes the chosen name, empty after a cancel. When the
// item was toggled off the window calls nothing (IncludeFile stays).
void IncludeNfoFileChosen(Settings& settings, const std::optional<std::string>& chosenFile);

// A one-line input prompt of a menu item.
struct InputPrompt {
    std::string title;
    std::string message;  // two lines joined by CR LF
    std::string preset;
};

// FileTypesToExclude1Click: the prompt, and its answer (nullopt when cancelled). The typed text
// is taken as it is; true when it was confirmed (then save).
InputPrompt ExcludeTypesPrompt(const Settings& settings);
bool ExcludeTypesAnswer(Settings& settings, const std::optional<std::string>& typed);

// SetDefaultSFVFileName1Click: the prompt, and its answer. A non-empty name whose extension
// (from the last "." of its last path element), lower-cased, is not ".sfv" gets ".sfv" appended.
InputPrompt DefaultFileNamePrompt(const Settings& settings);
bool DefaultFileNameAnswer(Settings& settings, const std::optional<std::string>& typed);

}  // namespace tarnel
