// The sounds of a check: a wave file for a bad entry, one for a missing entry and one for the
// end of a check run, played through the media control interface (MCI) by command strings.
// Each file is opened once under a fixed alias; each event plays its alias from the start.
//
//   open "<path>" type waveaudio alias PLAY_SOUND_BAD      OpenSounds, for each path set
//   play PLAY_SOUND_BAD from 1                             a bad entry
//   play PLAY_SOUND_MISSING from 1                         a missing entry
//   play PLAY_SOUND_DONE from 1 wait                       the end of a run: returns when played
//   close PLAY_SOUND_BAD (MISSING, DONE)                   CloseSounds
//
// The path is quoted, so a path with blanks opens too where the volume has no short names; a
// path holding a double quote cannot be quoted and is not opened. Results of the commands are
// not looked at: a file that cannot be opened, or an alias that is not open, stays silent.
//
// OpenSounds, CloseSounds and the handlers run on the window thread; PlaySound also runs on the
// check worker. MCI is called from both without a lock.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "verify/check_host.h"  // SoundEvent

namespace tarnel {

struct Settings;

// Sends MCI command strings (mciSendStringA with no return buffer on Windows). Callable from
// any thread.
class MciSender {
public:
    virtual ~MciSender() = default;
    // Sends one command; MCI's result, 0 for success. Callers here ignore it.
    virtual uint32_t Send(const std::string& command) = 0;
};

inline constexpr char kAliasBad[] = "PLAY_SOUND_BAD";
inline constexpr char kAliasMissing[] = "PLAY_SOUND_MISSING";
inline constexpr char kAliasDone[] = "PLAY_SOUND_DONE";
inline constexpr char kSuffixWait[] = " wait";

// "open \"<path>\" type waveaudio alias <alias>"; nullopt for a path holding a double quote.
std::optional<std::string> MciOpenCommand(const std::string& path, const std::string& alias);

// The short (8.3) form of an existing file's or folder's path; empty when it does not exist.
std::string ShortFormOrEmpty(const std::string& path);

// Opens the wave files set in `settings` under their aliases. With no path set, the sound option
// goes off (the next save stores that) and nothing is sent. Each path set is first rewritten in
// place, bad, missing, done: one with a drive letter (second character ':') becomes its short
// form, or empty when the file is gone; any other is taken relative to the program's folder (the
// short form of `programPath`, cut after its last backslash) and gets that folder in front.
// Then every path still set is opened, in the same order.
void OpenSounds(Settings& settings, const std::string& programPath, MciSender& mci);

// Closes the three aliases, bad, missing, done.
void CloseSounds(MciSender& mci);

// Sends "play " + alias + " from 1" + suffix: plays from the start, also an alias played before;
// with kSuffixWait it returns once the sound has ended.
void PlaySound(MciSender& mci, const std::string& alias, const std::string& suffix);
// The sound of a check event: bad and missing without a suffix, done with " wait".
void PlayEventSound(MciSender& mci, SoundEvent event);

// Usesounds1Click: flips the sound option, calls `saveSettings`, then opens the sounds when the
// option is now on (which turns it off again when no file is set; the window refreshes the
// check mark) and closes them when it is now off.
void Usesounds1Click(Settings& settings, const std::string& programPath, MciSender& mci,
                     const std::function<void()>& saveSettings);

// ChooseWave's open dialog: its filter (description and pattern, each ended by a zero byte, the
// list ended by one more) and its default extension, in the forms GetOpenFileNameA takes.
inline constexpr char kWaveDialogFilter[] = "WAV 文件 \0*.wav\0";
inline constexpr char kWaveDialogDefaultExtension[] = "wav";
// The folder the dialog starts in for the wave path `currentPath`: its folder part (possibly
// empty, the current folder) when the path is set; nullopt, the dialog's own start, when empty.
std::optional<std::string> WaveDialogStartFolder(const std::string& currentPath);
// What the dialog gave: a chosen file that exists becomes the wave path in its short form; a
// cancel (nullopt) or a file that does not exist leaves the path as it was. The window saves the
// settings afterwards in either case. The file is opened from the next OpenSounds on.
void ChooseWaveAnswer(std::string& wavePath, const std::optional<std::string>& chosen);

}  // namespace tarnel
