// The Explorer verbs, the sounds and the text boxes against the real Windows services (under
// Wine), driven by tests/e2e/shell_extras_e2e.sh:
//
//   shell_extras_e2e.exe sync FLAGS PROGRAM      SyncShellVerbs with MyRegistry; FLAGS is six 0/1
//                                                digits in item order (DovelFolder1 ..
//                                                CheckSpecifikFiles1). Prints "ok" or the error.
//   shell_extras_e2e.exe sounds FOLDER           OpenSounds, the three plays and CloseSounds with
//                                                mciSendStringA on wave files it makes in FOLDER;
//                                                prints every command with MCI's result.
//   shell_extras_e2e.exe show about|disclaimer INFO
//                                                shows the box over a stand-in main window, checks
//                                                its layout and modality, writes INFO (its frame
//                                                and close box) once it shows, and returns when
//                                                the user has closed it.
// Exit status 0 when every check held, 1 when one failed, 2 for bad arguments.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell_verbs.h"
#include "app/sounds.h"
#include "app/text_boxes.h"
#include "platform/wide_text_win32.h"
#include "settings/settings.h"
#include "win32/mci_sender.h"
#include "win32/my_registry.h"
#include "win32/text_window.h"

namespace tarnel::win32 {
namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

// ---- sync ------------------------------------------------------------------------------------

int RunSync(const std::string& flags, const std::string& program) {
    if (flags.size() != 6 || flags.find_first_not_of("01") != std::string::npos) return 2;
    ShellVerbStates states;
    bool* items[] = {&states.DovelFolder1,       &states.DovelSpecifikinFolder1,
                     &states.CreateSFVinFolder1, &states.CreateSpecifikSFVinFolder1,
                     &states.CheckSFVFile1,      &states.CheckSpecifikFiles1};
    for (int i = 0; i < 6; ++i) *items[i] = flags[i] == '1';
    MyRegistry registry;
    const std::optional<std::string> error = SyncShellVerbs(states, program, registry);
    std::printf("%s\n", error ? error->c_str() : "ok");
    return error ? 1 : 0;
}

// ---- sounds ----------------------------------------------------------------------------------

// Prints each command and its result, then sends it.
class PrintingSender final : public MciSender {
public:
    uint32_t Send(const std::string& command) override {
        const uint32_t result = mci_.Send(command);
        std::printf("mci %s => %u\n", command.c_str(), static_cast<unsigned>(result));
        std::fflush(stdout);
        results.push_back({command, result});
        return result;
    }
    std::vector<std::pair<std::string, uint32_t>> results;

private:
    WinMciSender mci_;
};

// A short wave of silence: 8 kHz, 8 bits, mono, 0.1 s.
bool WriteWave(const std::string& path) {
    const uint32_t samples = 800;
    std::string wave = "RIFF";
    auto put32 = [&wave](uint32_t v) {
        for (int i = 0; i < 4; ++i) wave += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&wave](uint16_t v) {
        wave += static_cast<char>(v & 0xFF);
        wave += static_cast<char>(v >> 8);
    };
    put32(36 + samples);
    wave += "WAVEfmt ";
    put32(16);
    put16(1);     // PCM
    put16(1);     // mono
    put32(8000);  // samples per second
    put32(8000);  // bytes per second
    put16(1);     // block align
    put16(8);     // bits per sample
    wave += "data";
    put32(samples);
    wave.append(samples, static_cast<char>(0x80));
    std::ofstream out(path, std::ios::binary);
    out << wave;
    return static_cast<bool>(out);
}

std::string Result(const PrintingSender& mci, const std::string& commandStart) {
    for (const auto& [command, result] : mci.results) {
        if (command.rfind(commandStart, 0) == 0) return std::to_string(result);
    }
    return "none";
}

int RunSounds(std::string folder) {
    if (folder.empty()) return 2;
    if (folder.back() != '\\') folder += '\\';
    // The program's stand-in in a folder with a blank; a relative wave path is taken from there.
    const std::string programFolder = folder + "sound run\\";
    CreateDirectoryA(programFolder.c_str(), nullptr);
    CreateDirectoryA((programFolder + "my sounds").c_str(), nullptr);
    CreateDirectoryA((folder + "long names").c_str(), nullptr);
    std::ofstream(programFolder + "Tarnel.exe") << "MZ";
    const std::string bad = folder + "long names\\bad sound.wav";
    Check(WriteWave(bad) && WriteWave(programFolder + "my sounds\\missing one.wav"), "wave files written");

    Settings settings;
    settings.SoundsOn = true;
    settings.WavBad = bad;                               // a drive letter: the short form
    settings.WavMissing = "my sounds\\missing one.wav";  // relative: blanks stay, the quotes carry them
    settings.WavDone = folder + "gone.wav";              // a drive letter, no file: emptied
    PrintingSender mci;
    OpenSounds(settings, programFolder + "Tarnel.exe", mci);
    const std::string blankPath = settings.WavMissing;
    std::printf("Wav_Bad=%s\nWav_Missing=%s\nWav_Done=%s\n", settings.WavBad.c_str(),
                settings.WavMissing.c_str(), settings.WavDone.c_str());

    char shortBad[MAX_PATH] = {};
    GetShortPathNameA(bad.c_str(), shortBad, sizeof shortBad);
    Check(settings.WavBad == shortBad && settings.WavBad.find(' ') == std::string::npos,
          "the bad sound's path is its short form, without blanks: " + settings.WavBad);
    Check(settings.WavMissing.find("\\my sounds\\missing one.wav") != std::string::npos,
          "the relative path got the program folder: " + settings.WavMissing);
    Check(settings.WavDone.empty(), "the missing done sound's path is empty");
    Check(Result(mci, "open \"" + settings.WavBad + "\"") == "0", "the bad sound opened");
    Check(Result(mci, "open \"" + settings.WavMissing + "\"") == "0", "the quoted path with blanks opened");
    bool doneOpened = false;
    for (const auto& [command, result] : mci.results) {
        doneOpened = doneOpened || command.find("alias PLAY_SOUND_DONE") != std::string::npos;
    }
    Check(!doneOpened, "no open for the done sound");

    PlayEventSound(mci, SoundEvent::Bad);
    PlayEventSound(mci, SoundEvent::Missing);
    PlayEventSound(mci, SoundEvent::Done);  // not open: an error, no wait
    Check(Result(mci, "play PLAY_SOUND_DONE") != "0", "the done alias is not open");
    CloseSounds(mci);
    Check(Result(mci, "close PLAY_SOUND_BAD") == "0" && Result(mci, "close PLAY_SOUND_MISSING") == "0",
          "the open aliases closed");

    // Opened again with a done sound: the end of a run waits until it has played.
    const std::string done = programFolder + "my sounds\\done.wav";
    Check(WriteWave(done), "the done sound written");
    settings.WavDone = done;
    OpenSounds(settings, programFolder + "Tarnel.exe", mci);
    PlayEventSound(mci, SoundEvent::Done);
    Check(mci.results.back().first == "play PLAY_SOUND_DONE from 1 wait" && mci.results.back().second == 0,
          "the done sound played to its end");
    CloseSounds(mci);

    // What the quotes are for: the same path unquoted is split at its blanks.
    WinMciSender raw;
    const uint32_t unquoted = raw.Send("open " + blankPath + " type waveaudio alias PROBE");
    std::printf("unquoted open => %u\n", static_cast<unsigned>(unquoted));
    raw.Send("close PROBE");
    Check(unquoted != 0, "the unquoted path with blanks does not open");

    // No wave set: the option goes off and nothing is sent.
    Settings none;
    none.SoundsOn = true;
    PrintingSender silent;
    OpenSounds(none, programFolder + "Tarnel.exe", silent);
    Check(!none.SoundsOn && silent.results.empty(), "no wave set: the option is off, nothing sent");
    return failures ? 1 : 0;
}

// ---- show ------------------------------------------------------------------------------------

RECT ClientRectIn(HWND parent, HWND child) {
    RECT rect;
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The window's text in the engine's UTF-8, as the program's texts are.
std::string WindowText(HWND window) {
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    return tarnel::EngineFromWide(text.data());
}

std::string RectText(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) +
           "x" + std::to_string(r.bottom - r.top);
}

// Checks the shown box; runs on a second thread while the first one is inside ShowTextWindow.
void CheckShownBox(HWND box, const std::string& text, const std::string& title, bool disclaimer, HWND main,
                   HWND app, const std::string& infoPath) {
    RECT frame;
    GetWindowRect(box, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    HWND label = GetDlgItem(box, kTextLabelId);
    HWND button = GetDlgItem(box, IDOK);
    const RECT labelRect = ClientRectIn(box, label);
    const RECT buttonRect = ClientRectIn(box, button);
    const int labelWidth = labelRect.right - labelRect.left;
    const int labelHeight = labelRect.bottom - labelRect.top;
    std::printf("window %s, label %s, button %s\n", RectText(frame).c_str(), RectText(labelRect).c_str(),
                RectText(buttonRect).c_str());

    Check(WindowText(box) == title, "the title");
    Check(WindowText(label) == text, "the label shows the text");
    Check(WindowText(button) == "OK", "the button reads OK");
    Check((GetWindowLongA(button, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON, "the button is the default");
    const LONG style = GetWindowLongA(box, GWL_STYLE);
    Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && !(style & WS_THICKFRAME) &&
              !(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)),
          "a dialog frame with a close box, not resizable");
    Check(labelRect.left == 5 && labelRect.top == 10, "the label at 5, 10");
    Check(width == labelWidth + 15 && height == labelHeight + 70,
          "the window is the label + 15 wide, + 70 high");
    Check(buttonRect.left == width / 2 - 25 && buttonRect.top == height - 53 &&
              buttonRect.right - buttonRect.left == 50 && buttonRect.bottom - buttonRect.top == 20,
          "the button, 50 x 20, at half the width - 25 and 53 above the lower edge");
    Check(frame.left == (GetSystemMetrics(SM_CXSCREEN) - width) / 2 &&
              frame.top == (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
          "centred on the screen");
    Check(GetWindow(box, GW_OWNER) == app, "owned by the application's window");
    Check(!IsWindowEnabled(main) && !IsWindowEnabled(app), "modal: the main window takes no input");

    HFONT font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
    LOGFONTA logFont{};
    GetObjectA(font, sizeof logFont, &logFont);
    Check(std::string(logFont.lfFaceName) == "MS Sherif" && logFont.lfHeight == -12 &&
              logFont.lfWeight == FW_BOLD,
          "the font: MS Sherif, 12 pixels, bold");
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, font);
    RECT needed{0, 0, 0, 0};
    const std::wstring wide = tarnel::WideFromEngine(text);
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &needed,
              DT_CALCRECT | DT_CENTER | DT_NOPREFIX);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(dc, sizeof face, face);
    std::printf("drawn in \"%s\", weight %ld, character set %d, line height %ld\n", face,
                static_cast<long>(metrics.tmWeight), metrics.tmCharSet, static_cast<long>(metrics.tmHeight));
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    Check(needed.right == labelWidth && needed.bottom == labelHeight, "the label is the size of its text");
    if (disclaimer) {
        Check(labelHeight == 25 * metrics.tmHeight, "the disclaimer's label is 25 lines high");
    }

    // The close box: the caption point that hit-tests as such, scanned from the right edge.
    const int captionY = frame.top + GetSystemMetrics(SM_CYFIXEDFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    POINT closeBox{-1, -1};
    for (int x = frame.right - 1; x > frame.left; --x) {
        if (SendMessageA(box, WM_NCHITTEST, 0, MAKELPARAM(x, captionY)) == HTCLOSE) {
            closeBox = {x - 6, captionY};
            break;
        }
    }
    Check(closeBox.x >= 0, "the frame has a close box");

    // Drawn in full before the script takes its picture.
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    const std::string partial = infoPath + ".part";
    {
        std::ofstream info(partial);
        info << "frame " << frame.left << " " << frame.top << " " << frame.right << " " << frame.bottom
             << "\n";
        info << "closebox " << closeBox.x << " " << closeBox.y << "\n";
    }
    MoveFileExA(partial.c_str(), infoPath.c_str(), MOVEFILE_REPLACE_EXISTING);
}

int RunShow(const std::string& which, const std::string& infoPath) {
    const bool disclaimer = which == "disclaimer";
    if (!disclaimer && which != "about") return 2;
    const std::string text = disclaimer ? DisclaimerText() : AboutBoxText();
    const std::string title = disclaimer ? kDisclaimerTitle : kAboutTitle;

    // Stand-ins for the application's hidden window and the main window it owns.
    HWND app =
        CreateWindowExA(0, "STATIC", "Tarnel", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    HWND main = CreateWindowExA(0, "STATIC", "main window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 520,
                                376, app, nullptr, nullptr, nullptr);
    std::atomic<bool> shown{false};
    std::atomic<bool> closed{false};
    std::thread checker([&] {
        HWND box = nullptr;
        for (int i = 0; i < 3000 && !box; ++i) {
            HWND found = FindWindowW(kTextWindowClass, nullptr);
            if (found && IsWindowVisible(found)) box = found;
            if (!box) Sleep(10);
        }
        if (!box) return;
        shown = true;
        CheckShownBox(box, text, title, disclaimer, main, app, infoPath);
        // The script closes the box; should it not within two minutes, the box is closed here
        // and the run fails.
        for (int i = 0; i < 12000 && !closed; ++i) Sleep(10);
        if (!closed) {
            Check(false, "the box was closed by the user");
            PostMessageA(box, WM_CLOSE, 0, 0);
        }
    });
    ShowTextWindow(app, text, title);
    closed = true;
    checker.join();
    Check(shown, "the box showed");
    Check(!IsWindow(FindWindowW(kTextWindowClass, nullptr)), "the box is gone");
    Check(IsWindowEnabled(main) && IsWindowEnabled(app), "the main window takes input again");
    DestroyWindow(main);
    DestroyWindow(app);
    return failures ? 1 : 0;
}

}  // namespace
}  // namespace tarnel::win32

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "sync") return tarnel::win32::RunSync(args[1], args[2]);
    if (args.size() == 2 && args[0] == "sounds") return tarnel::win32::RunSounds(args[1]);
    if (args.size() == 3 && args[0] == "show") return tarnel::win32::RunShow(args[1], args[2]);
    std::fprintf(stderr,
                 "usage: shell_extras_e2e sync FLAGS PROGRAM | sounds FOLDER | show about|disclaimer INFO\n");
    return 2;
}
