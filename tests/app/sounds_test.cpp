// The sounds' MCI command strings, read through a recording sender: which files OpenSounds opens
// and how it rewrites their paths, the close and play commands, the sound option's handler and
// the wave dialog's answer. Wave files are real files in a temporary folder; a file system
// wrapper gives them short names, so the rewriting to the short form shows.
#include "app/sounds.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "settings/settings.h"
#include "test_support/forwarding_file_system.h"
#include "test_support/temp_dir.h"

namespace tarnel {
namespace {

using test::TempDir;
using Lines = std::vector<std::string>;

// Every command gets the answer 0 and is appended to a log that the sender doesn't own. The log is
// held by reference so that a test can empty it between cases and add lines of its own, which then
// stand in one sequence with the commands. The log must outlive the sender.
class RecordingSender final : public MciSender {
public:
    explicit RecordingSender(Lines& log) : log_(log) {}
    uint32_t Send(const std::string& command) override {
        log_.push_back(command);
        return 0;
    }

private:
    Lines& log_;
};

// The platform's files, with 8.3 names for the path elements that hold a blank: "my sounds"
// reads "MYSOUN~1", "bad sound.wav" "BADSOU~1.WAV".
class ShortNamesFileSystem final : public test::ForwardingFileSystem {
public:
    std::string ShortPathName(const std::string& path) override {
        std::string result;
        std::string element;
        // The loop runs one step beyond the last character so that the final element, which no
        // backslash follows, is also flushed; the size test comes before the read of path[i] for
        // that step. "C:\my sounds\bad sound.wav" is flushed as "C:", "MYSOUN~1" and
        // "BADSOU~1.WAV". The path is never looked up, so a missing file gets a short name too.
        for (size_t i = 0; i <= path.size(); ++i) {
            if (i < path.size() && path[i] != '\\') {
                element += path[i];
                continue;
            }
            result += Shortened(element);
            if (i < path.size()) result += '\\';
            element.clear();
        }
        return result;
    }

private:
    // An element without a blank comes back unchanged, letter case included. The number is fixed
    // at "~1", so two names in one folder whose first six non-blank characters agree would get the
    // same short name; test files with blanks need distinct beginnings.
    static std::string Shortened(const std::string& element) {
        if (element.find(' ') == std::string::npos) return element;
        // Without a dot this is npos, and substr(0, npos) then takes the whole element as the
        // stem.
        const size_t dot = element.rfind('.');
        std::string stem;
        for (char c : element.substr(0, dot)) {
            // Blanks are skipped before they count towards the six characters: "my sounds" gives
            // M, Y, S, O, U, N.
            if (c != ' ' && stem.size() < 6)
                stem += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        std::string extension = dot == std::string::npos ? "" : element.substr(dot);
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char above 0x7F can have.
        for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return stem + "~1" + extension;
    }
};

class SoundsTest : public ::testing::Test {
protected:
    // Both folder names hold a blank, so their short and long forms differ and an expectation can
    // tell which one the code used. The executable's content is a mere placeholder.
    SoundsTest() : scoped_(shortNames_) {
        dir_.MakeFolder("my prog");
        dir_.Write("my prog\\Tarnel.exe", "MZ");
        dir_.MakeFolder("my sounds");
    }

    // `text` with "@" standing for the temporary folder.
    std::string At(const std::string& text) const {
        std::string out;
        // Nothing is put between the folder and the text after "@", so the expected strings rely
        // on path() ending in a separator. They also keep the folder's own name as it is: a blank
        // in it would be shortened by the wrapper and not here.
        for (char c : text) out += c == '@' ? dir_.path() : std::string(1, c);
        return out;
    }
    Lines At(const Lines& lines) const {
        Lines out;
        for (const std::string& line : lines) out.push_back(At(line));
        return out;
    }
    std::string Program() const { return dir_ / "my prog\\Tarnel.exe"; }

    // Members are built in this order and destroyed in reverse: scoped_ is given shortNames_ and
    // mci_ keeps a reference to log_, so each must stay below the member it uses.
    ShortNamesFileSystem shortNames_;
    ScopedFileSystem scoped_;
    TempDir dir_;
    Lines log_;
    RecordingSender mci_{log_};
};

// The temporary folder is not emptied between the cases, so a file written for one is still there
// for the later ones. A case that needs a missing file must use a name that no earlier case makes,
// as "gone.wav", "x.wav" and "y.wav" do.
TEST_F(SoundsTest, OpenSoundsRewritesThePathsAndOpensThoseSet) {
    struct Case {
        const char* name;
        Lines files;      // made before
        const char* bad;  // the three paths before ("@": the temporary folder)
        const char* missing;
        const char* done;
        Lines after;  // bad, missing, done afterwards
        Lines commands;
        bool soundsOn;  // the option afterwards
    };
    // Two distinctions are easy to miss. A missing file clears a path with a drive letter, but the
    // path built from the program's folder is kept and opened although "miss one.wav" is never
    // made; there just the folder is shortened, not the file name. And the option depends on the
    // paths as given: "@x.wav" ends up empty yet leaves it on, while three paths empty from the
    // start switch it off.
    const Case cases[] = {
        {"only the bad sound",
         {"bad.wav"},
         "@bad.wav",
         "",
         "",
         {"@bad.wav", "", ""},
         {"open \"@bad.wav\" type waveaudio alias PLAY_SOUND_BAD"},
         true},
        {"all three, in order",
         {"b.wav", "m.wav", "d.wav"},
         "@b.wav",
         "@m.wav",
         "@d.wav",
         {"@b.wav", "@m.wav", "@d.wav"},
         {"open \"@b.wav\" type waveaudio alias PLAY_SOUND_BAD",
          "open \"@m.wav\" type waveaudio alias PLAY_SOUND_MISSING",
          "open \"@d.wav\" type waveaudio alias PLAY_SOUND_DONE"},
         true},
        {"a path with a drive letter becomes its short form",
         {"my sounds\\bad sound.wav"},
         "@my sounds\\bad sound.wav",
         "",
         "",
         {"@MYSOUN~1\\BADSOU~1.WAV", "", ""},
         {"open \"@MYSOUN~1\\BADSOU~1.WAV\" type waveaudio alias PLAY_SOUND_BAD"},
         true},
        {"a path without a drive letter is taken from the program's folder",
         {},
         "",
         "sounds\\miss one.wav",
         "",
         {"", "@MYPROG~1\\sounds\\miss one.wav", ""},
         {"open \"@MYPROG~1\\sounds\\miss one.wav\" type waveaudio alias PLAY_SOUND_MISSING"},
         true},
        {"a file that is gone leaves its path empty",
         {"b.wav"},
         "@b.wav",
         "",
         "@gone.wav",
         {"@b.wav", "", ""},
         {"open \"@b.wav\" type waveaudio alias PLAY_SOUND_BAD"},
         true},
        {"every file gone: nothing opens, the option stays",
         {},
         "@x.wav",
         "@y.wav",
         "",
         {"", "", ""},
         {},
         true},
        {"no path set switches the option off", {}, "", "", "", {"", "", ""}, {}, false},
        {"a path with a double quote is not opened",
         {"d.wav"},
         "",
         "odd\" alias X.wav",
         "@d.wav",
         {"", "@MYPROG~1\\odd\" alias X.wav", "@d.wav"},
         {"open \"@d.wav\" type waveaudio alias PLAY_SOUND_DONE"},
         true},
    };
    for (const Case& c : cases) {
        // Four bytes are enough, because the recording sender plays nothing and the file merely
        // has to exist.
        for (const std::string& file : c.files) dir_.Write(file, "RIFF");
        Settings settings;
        // Starting with the option on means that a false afterwards can have come from OpenSounds
        // alone.
        settings.SoundsOn = true;
        settings.WavBad = At(c.bad);
        settings.WavMissing = At(c.missing);
        settings.WavDone = At(c.done);
        log_.clear();
        OpenSounds(settings, Program(), mci_);
        // OpenSounds rewrites the settings in place, so the paths are read back from the same
        // object. The parentheses around Lines{...} keep the macro from splitting its argument at
        // the commas inside the braces.
        EXPECT_EQ(At(c.after), (Lines{settings.WavBad, settings.WavMissing, settings.WavDone})) << c.name;
        EXPECT_EQ(At(c.commands), log_) << c.name;
        EXPECT_EQ(c.soundsOn, settings.SoundsOn) << c.name;
    }
}

// The first call turns the relative path into a full one, so the second call takes the other
// branch, for paths with a drive letter. Both must agree, or the setting would change at each
// opening. In "my prog" the second call would look for the file under the wrapper's invented
// "MYPROG~1", which need not exist on the disk.
TEST_F(SoundsTest, OpeningAgainKeepsTheRewrittenPaths) {
    // A program folder without blanks: the wrapper's short names exist only for this test's eyes.
    dir_.Write("prog\\Tarnel.exe", "MZ");
    // The file has to exist for the second call, which would otherwise clear the path.
    dir_.Write("prog\\sounds\\done.wav", "RIFF");
    Settings settings;
    settings.WavDone = "sounds\\done.wav";
    OpenSounds(settings, dir_ / "prog\\Tarnel.exe", mci_);
    const std::string once = settings.WavDone;
    EXPECT_EQ(At("@prog\\sounds\\done.wav"), once);
    OpenSounds(settings, dir_ / "prog\\Tarnel.exe", mci_);
    EXPECT_EQ(once, settings.WavDone);
    // An assertion rather than an expectation, since the next line indexes both entries.
    ASSERT_EQ(2u, log_.size());
    EXPECT_EQ(log_[0], log_[1]);
}

TEST_F(SoundsTest, CloseAndPlayCommands) {
    // CloseSounds gets no settings and nothing has been opened here, so the three aliases are
    // closed whether or not they are in use.
    CloseSounds(mci_);
    EXPECT_EQ((Lines{"close PLAY_SOUND_BAD", "close PLAY_SOUND_MISSING", "close PLAY_SOUND_DONE"}), log_);

    struct Case {
        SoundEvent event;
        const char* command;
    };
    // Done alone adds "wait", with which MCI returns after the sound has finished; the other two
    // return at once.
    const Case cases[] = {
        {SoundEvent::Bad, "play PLAY_SOUND_BAD from 1"},
        {SoundEvent::Missing, "play PLAY_SOUND_MISSING from 1"},
        {SoundEvent::Done, "play PLAY_SOUND_DONE from 1 wait"},
    };
    for (const Case& c : cases) {
        log_.clear();
        PlayEventSound(mci_, c.event);
        EXPECT_EQ(Lines{c.command}, log_);
    }
    log_.clear();
    // The last argument is appended as it stands, so the caller must supply its leading blank. The
    // alias is free text as well.
    PlaySound(mci_, "ANY", " notify");
    EXPECT_EQ(Lines{"play ANY from 1 notify"}, log_);
}

TEST_F(SoundsTest, Usesounds1ClickSavesFirstThenOpensOrCloses) {
    struct Case {
        const char* name;
        bool onBefore;
        const char* wave;  // the bad sound's file, made in the folder; "" for none
        Lines log;         // saves and commands in order
        bool onAfter;
    };
    const Case cases[] = {
        {"switched on",
         false,
         "b.wav",
         {"save UseSound=1", "open \"@b.wav\" type waveaudio alias PLAY_SOUND_BAD"},
         true},
        {"switched off",
         true,
         "b.wav",
         {"save UseSound=0", "close PLAY_SOUND_BAD", "close PLAY_SOUND_MISSING", "close PLAY_SOUND_DONE"},
         false},
        {"switched on without a file: saved on, then off again", false, "", {"save UseSound=1"}, false},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.SoundsOn = c.onBefore;
        // With no wave given, WavBad stays empty, which is the state in which OpenSounds switches
        // the option off again.
        if (*c.wave) {
            dir_.Write(c.wave, "RIFF");
            settings.WavBad = dir_ / c.wave;
        }
        log_.clear();
        // The callback writes to the same log as the sender, so one comparison proves that saving
        // comes before the commands. It reads the option at the moment it is called: the third
        // case logs 1 although the option ends as false.
        Usesounds1Click(settings, Program(), mci_, [&] {
            log_.push_back(std::string("save UseSound=") + (settings.SoundsOn ? "1" : "0"));
        });
        EXPECT_EQ(At(c.log), log_) << c.name;
        EXPECT_EQ(c.onAfter, settings.SoundsOn) << c.name;
    }
}

TEST_F(SoundsTest, TheWaveDialogStartsInThePathsFolderAndTakesAnExistingChoiceInShortForm) {
    // No path at all gives no start folder, whereas a bare file name gives an empty one; callers
    // must keep these two answers apart. A folder that is found keeps its closing backslash and
    // its long form.
    EXPECT_EQ(std::nullopt, WaveDialogStartFolder(""));
    EXPECT_EQ(std::optional<std::string>("C:\\My Sounds\\"), WaveDialogStartFolder("C:\\My Sounds\\bad.wav"));
    EXPECT_EQ(std::optional<std::string>(""), WaveDialogStartFolder("bad.wav"));

    dir_.Write("my sounds\\bad sound.wav", "RIFF");
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        const char* after;
    };
    // A refused choice leaves the old path untouched instead of clearing it. The folder case shows
    // that existing is not enough: the choice has to be a file.
    const Case cases[] = {
        {"cancelled", std::nullopt, "old.wav"},
        {"a file that does not exist", At("@my sounds\\none.wav"), "old.wav"},
        {"a folder", At("@my sounds"), "old.wav"},
        {"an existing file", At("@my sounds\\bad sound.wav"), "@MYSOUN~1\\BADSOU~1.WAV"},
    };
    for (const Case& c : cases) {
        std::string path = "old.wav";
        ChooseWaveAnswer(path, c.chosen);
        EXPECT_EQ(At(c.after), path) << c.name;
    }
}

// The quotes let a path with blanks count as one word of the command. A quote inside the path
// would end that word early and turn the rest into command words, so such a path yields no command
// at all.
TEST(MciOpenCommand, QuotesThePathAndRefusesAQuoteInIt) {
    EXPECT_EQ(
        std::optional<std::string>("open \"C:\\My Sounds\\a b.wav\" type waveaudio alias PLAY_SOUND_DONE"),
        MciOpenCommand("C:\\My Sounds\\a b.wav", kAliasDone));
    EXPECT_EQ(std::nullopt, MciOpenCommand("C:\\a\" alias PLAY_SOUND_BAD", kAliasBad));
}

}  // namespace
}  // namespace tarnel
