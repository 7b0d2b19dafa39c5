// The creation window, TSFVCreater: the whole of a creation start ("-CreateSFVFile" or
// "-CreateSFVFileS" and a folder). It shows two labelled progress bars (folders done, files of
// the current folder done) and a status line, runs the creation run once it is shown, asks its
// questions in message boxes, the new name in an input box and the files in the file picker,
// and ends the program when the run is done. Escape while the run works asks whether to abort,
// and once aborting whether to halt. Closing the window during the run lets the run finish
// early; after an input/output error the window stays until the user closes it.
//
// Everything runs on the calling thread, which must be the program's only window thread.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tarnel::win32 {

// The window's class and its controls' ids, so that a test driver can find them.
extern const wchar_t* const kCreationWindowClass;  // "TSFVCreater"
constexpr int kLabel1Id = 1;                       // "文件夹完成"
constexpr int kFolderProgressId = 2;               // folders done
constexpr int kLabel2Id = 3;                       // "文件完成"
constexpr int kFileProgressId = 4;                 // files of the current folder done
constexpr int kLabel3Id = 5;                       // the status line

struct CreationWindowArgs {
    std::vector<std::string> arguments;  // the option and the folder
    std::string settingsPath;            // the settings file read by the run
    int showCommand = SW_SHOWNORMAL;
};

// Runs the window and the creation run; returns the process's exit code: 0 when the run went
// through (or ended at once), 1 when an SFV file could not be written or the window could not
// be made.
int RunCreationWindow(const CreationWindowArgs& args);

// Program entry's call for a creation start: `arguments` as split from the command line (the
// program itself left out), the settings file "Dovel.dat" of the data folder (win32/data_folder.h).
int RunCreationStart(std::vector<std::string> arguments, int showCommand);

}  // namespace tarnel::win32
