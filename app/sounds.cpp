/*
 * Opens, plays and closes the check sounds by sending command strings through the MciSender passed
 * in. The wave paths and the on/off option live in Settings, and OpenSounds can change both there.
 * Playing and closing name only an alias, so OpenSounds has to run before a play command can find
 * its sound. Usesounds1Click switches between the opened and the closed state.
 */
#include "app/sounds.h"

#include <array>

#include "core/text.h"
#include "platform/file_system.h"
#include "settings/settings.h"

namespace tarnel {

namespace {

// Pairs a path field of Settings with its alias, so that each loop below handles the slots in one
// fixed order.
struct SoundSlot {
    std::string Settings::*path;
    const char* alias;
};

constexpr std::array<SoundSlot, 3> kSlots{{
    {&Settings::WavBad, kAliasBad},
    {&Settings::WavMissing, kAliasMissing},
    {&Settings::WavDone, kAliasDone},
}};

bool HasDriveLetter(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

}  // namespace

std::optional<std::string> MciOpenCommand(const std::string& path, const std::string& alias) {
    if (path.find('"') != std::string::npos) return std::nullopt;
    return "open \"" + path + "\" type waveaudio alias " + alias;
}

std::string ShortFormOrEmpty(const std::string& path) {
    if (path.empty() || Fs().Attributes(path) == kInvalidAttributes) return std::string();
    return Fs().ShortPathName(path);
}

void OpenSounds(Settings& settings, const std::string& programPath, MciSender& mci) {
    const std::string programFolder = FolderOf(Fs().ShortPathName(programPath));
    bool anySet = false;
    for (const SoundSlot& slot : kSlots) anySet = anySet || !(settings.*slot.path).empty();
    if (!anySet) {
        settings.SoundsOn = false;
        return;
    }
    for (const SoundSlot& slot : kSlots) {
        std::string& path = settings.*slot.path;
        if (path.empty()) continue;
        path = HasDriveLetter(path) ? ShortFormOrEmpty(path) : programFolder + path;
    }
    for (const SoundSlot& slot : kSlots) {
        const std::string& path = settings.*slot.path;
        // The loop above empties the path of a file that is gone, so emptiness has to be tested
        // again.
        if (path.empty()) continue;
        if (const std::optional<std::string> command = MciOpenCommand(path, slot.alias)) mci.Send(*command);
    }
}

void CloseSounds(MciSender& mci) {
    for (const SoundSlot& slot : kSlots) mci.Send(std::string("close ") + slot.alias);
}

void PlaySound(MciSender& mci, const std::string& alias, const std::string& suffix) {
    mci.Send("play " + alias + " from 1" + suffix);
}

void PlayEventSound(MciSender& mci, SoundEvent event) {
    switch (event) {
        case SoundEvent::Bad:
            PlaySound(mci, kAliasBad, "");
            return;
        case SoundEvent::Missing:
            PlaySound(mci, kAliasMissing, "");
            return;
        case SoundEvent::Done:
            PlaySound(mci, kAliasDone, kSuffixWait);
            return;
    }
}

void Usesounds1Click(Settings& settings, const std::string& programPath, MciSender& mci,
                     const std::function<void()>& saveSettings) {
    settings.SoundsOn = !settings.SoundsOn;
    // The save comes before OpenSounds, so the paths it rewrites, and the option it may turn off
    // again, are not part of this save.
    if (saveSettings) saveSettings();
    if (settings.SoundsOn) {
        OpenSounds(settings, programPath, mci);
    } else {
        CloseSounds(mci);
    }
}

std::optional<std::string> WaveDialogStartFolder(const std::string& currentPath) {
    if (currentPath.empty()) return std::nullopt;
    return FolderOf(currentPath);
}

void ChooseWaveAnswer(std::string& wavePath, const std::optional<std::string>& chosen) {
    if (!chosen || !FileExists(*chosen)) return;
    wavePath = Fs().ShortPathName(*chosen);
}

}  // namespace tarnel
