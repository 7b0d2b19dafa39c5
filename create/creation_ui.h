// What a creation run needs of its user interface. The creation window, the console and the
// tests' recording fake implement it. Every call runs on the caller's thread and returns when
// the user has answered; the run never touches a window itself.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "create/create_settings.h"

namespace tarnel {

// A yes/no question. An empty caption is the toolkit's own confirmation caption; `onTop` asks
// for a box with a question icon that stays above every other window (the Escape questions).
struct Question {
    std::string caption;
    std::string text;
    bool onTop = false;
};

// A file that was chosen for an SFV file but could not be read or cannot be listed, or a
// subfolder the run did not enter, and so is not listed in any SFV file. The folder and the name
// are kept apart: on POSIX the name may hold a backslash, which a path in the engine's syntax
// would read as a separator.
struct UnreadFile {
    std::string folder;  // full path ending in a backslash
    std::string name;    // as the listing gave it
    std::string reason;  // the platform's words, or why it cannot be listed

    std::string Path() const { return folder + name; }
};

class CreationUi {
public:
    virtual ~CreationUi() = default;

    // The application's title.
    virtual void SetTitle(const std::string& title) = 0;

    // True for Yes.
    virtual bool Ask(const Question& question) = 0;

    // A one-line input box pre-filled with `initial`; the text as typed, or nullopt on Cancel.
    virtual std::optional<std::string> InputBox(const std::string& caption, const std::string& prompt,
                                                const std::string& initial) = 0;

    // The file picker over the CR LF separated names of the files of `folder`, every one checked
    // at the start and shown whole. Returns the names left checked (CR LF separated, input order,
    // unchanged), or an empty text when the user cancelled. Places itself by `bounds` and leaves
    // its final position and size there.
    virtual std::string PickEntries(const std::string& folder, const std::string& lines,
                                    PickerBounds& bounds) = 0;

    // An input/output error that stops the run: the file it concerns and the platform's words.
    virtual void ShowIoError(const std::string& path, const std::string& words) = 0;

    // The information box of the created SFV files (CreatedFilesText gives its text); shown also
    // for an empty list. `stoppedNote`, when not empty, says where the run stopped in the last.
    virtual void ShowCreatedFiles(const std::vector<std::string>& paths, const std::string& stoppedNote) = 0;

    // The files that were left out of their SFV files because they could not be read.
    virtual void ShowUnreadFiles(const std::vector<UnreadFile>& files) = 0;

    // An SFV file has been written completely and closed.
    virtual void SfvFileWritten(const std::string& path) = 0;

    // The status line (shown at once), and the two bars: folders done, and files done in the
    // current folder.
    virtual void SetStatus(const std::string& text) = 0;
    virtual void SetFolderMaximum(int maximum) = 0;
    virtual void SetFolderPosition(int position) = 0;
    virtual void SetFileMaximum(int maximum) = 0;
    virtual void SetFilePosition(int position) = 0;

    // Lets pending user-interface events run. Returns the characters the user typed meanwhile;
    // the run hands each to its key handler (Escape asks whether to abort).
    virtual std::string ProcessEvents() = 0;

    // True once the application has been asked to close; the run then stops before the next
    // folder or file.
    virtual bool Terminating() = 0;

    // True once the run has been ended from outside (the console's signals): it stops as after an
    // abort and a halt, and since nobody chose to keep a partial list, the SFV file of the folder
    // being done is not written.
    virtual bool Interrupted() { return false; }

    // The temporary file an SFV text is written to before it takes its name, once it has been
    // created, and an empty path once it is gone: a front end that may be ended abruptly removes
    // it on the way out.
    virtual void TemporaryFileChanged(const std::string& /*path*/) {}
};

}  // namespace tarnel
