// What the console's main thread waits for while a run goes on: hand-offs of the worker (a
// wake-up), the keys that steer the run on a terminal, and Ctrl-C as a signal.
#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel::console {

enum class RunKey {
    Pause,      // space: pause or resume
    Skip,       // s or S: skip the current SFV file
    Escape,     // Escape or Ctrl-C: stop, and at the second press halt
    Terminate,  // a signal that ends the run (SignalRule::EndRun)
};

// What the signals SIGINT, SIGTERM and SIGHUP do to a run.
enum class SignalRule {
    // Each is an Escape: the first stops the run, the second halts it (a check).
    StopRun,
    // SIGTERM, SIGHUP and, while no keys are read from a terminal, SIGINT end the run: they come
    // as RunKey::Terminate, and when the program has not ended kEndGraceSeconds later (a read
    // that blocks), it removes the temporary file it was told of and ends with status 1. With
    // keys from a terminal, SIGINT is an Escape (a creation run asks whether to abort).
    EndRun,
};

constexpr unsigned kEndGraceSeconds = 2;

// The run keys in bytes read from a terminal in raw mode. Escape counts only alone: the escape
// sequences of other keys (arrows, function keys, Alt with a key) are dropped whole, as is every
// other byte.
std::vector<RunKey> DecodeKeys(std::string_view bytes);

// The main thread's waiting point. When `keyFd` is a terminal and this process is in its
// foreground, the terminal is put in raw mode (no line editing, no echo, Ctrl-C as a byte;
// output processing kept, so lines still end properly) and restored when the object goes, at
// exit, and on a signal that ends the process (which is then raised again). SIGINT (Ctrl-C
// while a line is read, from a terminal that is not `keyFd`, or kill -INT), SIGTERM and SIGHUP
// act by `rule`; one that is ignored when the object is made stays ignored. One instance at a
// time.
class ConsoleEvents {
public:
    ConsoleEvents(int keyFd, SignalRule rule);
    ~ConsoleEvents();
    ConsoleEvents(const ConsoleEvents&) = delete;
    ConsoleEvents& operator=(const ConsoleEvents&) = delete;

    // Any thread: makes the current or next Wait return.
    void Wake();

    // Waits until woken, until keys or a SIGINT arrive, or until `timeout` has passed (a
    // negative timeout waits without limit); returns the keys that arrived.
    std::vector<RunKey> Wait(std::chrono::milliseconds timeout);

    // Any thread: the keys of the signals that arrived since the last Wait or call.
    std::vector<RunKey> TakeSignalKeys();

    // Waits until `fd` can be read without blocking, or until a signal arrives: false then (the
    // signal's key stays for TakeSignalKeys). A stream read after this must not read ahead
    // of what it returns (an unbuffered FILE), so that the wait sees every line still to come.
    bool WaitForInput(int fd);

    // Ends the program with status 1 `seconds` from now unless it has ended by then (a halt
    // that a blocking read would hold up); the terminal is restored and the temporary file
    // removed first.
    void EndWithin(unsigned seconds);

    // Gives the terminal back its normal mode and reads no more keys.
    void ReleaseTerminal() { StopReadingKeys(); }

    // The native path of a file to remove when the program is ended abruptly; empty for none.
    void SetTemporaryFile(const std::string& nativePath);

    // While the object lives, a line can be read: the terminal is in its normal mode.
    class LineInput {
    public:
        explicit LineInput(ConsoleEvents& events);
        ~LineInput();
        LineInput(const LineInput&) = delete;
        LineInput& operator=(const LineInput&) = delete;

    private:
        ConsoleEvents& events_;
    };

    // Blocks the asynchronous signals in the calling thread while the object lives, so that
    // threads started meanwhile inherit the block and the signals reach this thread only.
    class SignalsStayHere {
    public:
        SignalsStayHere();
        ~SignalsStayHere();
        SignalsStayHere(const SignalsStayHere&) = delete;
        SignalsStayHere& operator=(const SignalsStayHere&) = delete;

    private:
        sigset_t previous_;
    };

private:
    void EnterRaw();
    void LeaveRaw();
    void StopReadingKeys();

    int keyFd_ = -1;  // -1 when keys are not read
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    termios raw_{};
};

}  // namespace tarnel::console
