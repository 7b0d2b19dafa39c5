// A creation run: SFV files for one folder and, when the user wants, every folder below it.
//
// The creation window (or the console) starts the run by calling FormActivate once; everything
// happens on that thread. The run finds the folders, asks whether subfolders are wanted, and for
// each folder collects the files (by the exclusion list, or picked by hand) and writes its SFV
// file. While it computes checksums and between folders it lets the user interface run its
// events; an Escape typed there first asks whether to abort (the current file is finished, then
// nothing more is written) and, once aborting, whether to halt (the current read stops at once).
// The run is handed its settings (CreationStart) and never writes the settings file.
#pragma once

#include <string>
#include <vector>

#include "create/creation_ui.h"
#include "create/sfv_writer.h"
#include "verify/folder_walk.h"

namespace tarnel {

// The closing status of a run that went through.
extern const char* const kDoneStatus;
// The reasons reported for subfolders the run leaves out.
extern const char* const kUnwritableFolderReason;
extern const char* const kLeadsBackReason;
extern const char* const kCannotEnterReason;  // followed by the system's words in brackets
extern const char* const kReplacedFolderReason;

// What a run is handed by the front end that starts it: the run reads no settings file and no
// stored text itself.
struct CreationStart {
    std::vector<std::string> arguments;  // "-CreateSFVFile" or "-CreateSFVFileS", then the folder
    CreateSettings settings;             // read from the settings file just before the run
    std::string settingsPath;            // where they were read, for the settings error
    std::string settingsError;           // why the file or a value was refused; empty when all was well
    std::string banner1;                 // the first banner line's text, before the date
    std::string banner2;                 // the second banner line's text
    bool isNtPlatform = true;            // picks the checksum variant
};

enum class CreationOutcome {
    EndedAtOnce,  // the folder has no drive (a network path, an empty argument): nothing was done
    Done,         // the run went through to "Done!" (also after an abort)
    Failed,       // an SFV file could not be written; the error has been shown
    Interrupted,  // ended from outside (CreationUi::Interrupted): no "Done!", the folder being done has no
                  // SFV file
};

class CreationRun {
public:
    CreationRun(CreationUi& ui, CreationStart start);

    // The whole run; only the first call does anything, later ones return its outcome.
    CreationOutcome FormActivate();

    // The key handler: reacts to Escape (27) only.
    void FormKeyPress(char key);

    const CreationState& State() const { return state_; }
    bool PickByHand() const { return pickByHand_; }
    const std::string& RootFolder() const { return rootFolder_; }
    bool IncludeSubfolders() const { return includeSubfolders_; }
    const std::vector<std::string>& FolderQueue() const { return folderQueue_; }

private:
    // Fills FolderQueue from RootFolder in the order of a FolderWalk: all of the tree, or
    // RootFolder and its direct subfolders. A subfolder whose name cannot be written in a path,
    // or a link that leads back into the tree or above it, is left out; the recursive search
    // names those with the unread files, so the run ends incomplete.
    void FindFolders(bool recursive);
    void NoteLeftOut(const std::vector<LeftOutEntry>& entries);
    // Lets the user interface run its events and hands it the keys typed meanwhile.
    void Yield();
    CreationOutcome Run();
    void ReportUnreadFiles();

    CreationUi& ui_;
    CreationStart start_;
    CreationState state_;
    bool pickByHand_ = false;
    std::string rootFolder_;
    bool includeSubfolders_ = false;
    std::vector<std::string> folderQueue_;
    // The identity each folder of the queue had when the run found it: a folder whose path leads
    // elsewhere by the time its SFV file is due (swapped for a link) gets none.
    std::vector<std::optional<FileIdentity>> folderIdentities_;
    bool activated_ = false;
    CreationOutcome outcome_ = CreationOutcome::EndedAtOnce;
};

}  // namespace tarnel
