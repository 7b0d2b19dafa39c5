#include "console/terminal_keys.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace tarnel::console {

namespace {

constexpr char kEscape = 0x1B;
constexpr char kCtrlC = 0x03;

// Signals that end the process: the terminal is restored before they do.
constexpr int kEndingSignals[] = {SIGQUIT, SIGPIPE, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
// Signals that steer the run (SignalRule).
constexpr int kRunSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr size_t kRunSignalCount = sizeof kRunSignals / sizeof kRunSignals[0];
// Signals that may come from outside at any time; they are kept away from worker threads.
constexpr int kAsyncSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM};

// Shared with the signal handlers, so plain globals of async-signal-safe kinds.
int g_ttyFd = -1;
termios g_saved{};
volatile sig_atomic_t g_rawActive = 0;
std::atomic<int> g_interrupts{0};    // signals that are Escape keys
std::atomic<int> g_terminations{0};  // signals that end the run
std::atomic<int> g_wakeWrite{-1};
volatile sig_atomic_t g_endRun = 0;            // SignalRule::EndRun
volatile sig_atomic_t g_keysFromTerminal = 0;  // keys are read from a terminal in raw mode
volatile sig_atomic_t g_endArmed = 0;          // the end after the grace time is on its way
// The temporary file to remove when the program ends abruptly; g_temporaryLength 0 while it is
// being changed.
char g_temporaryFile[4096];
volatile sig_atomic_t g_temporaryLength = 0;
struct sigaction g_oldRun[kRunSignalCount] {};
struct sigaction g_oldAlarm {};
struct sigaction g_oldEnding[kEndingCount] {};
bool g_endingInstalled = false;

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");

void RestoreTerminal() {
    if (g_rawActive) {
        tcsetattr(g_ttyFd, TCSANOW, &g_saved);
        g_rawActive = 0;
    }
}

void OnEndingSignal(int signal) {
    RestoreTerminal();
    // SA_RESETHAND put back the default action; it ends the process once this handler returns.
    raise(signal);
}

// The end after the grace time: only async-signal-safe calls.
void OnEndAlarm(int) {
    RestoreTerminal();
    if (g_temporaryLength > 0) unlink(g_temporaryFile);
    static const char kMessage[] = "tarnel: stopped; a read did not return in time\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    _exit(1);
}

void OnRunSignal(int signal) {
    const int savedErrno = errno;
    if (g_endRun && (signal != SIGINT || !g_keysFromTerminal)) {
        g_terminations.fetch_add(1);
        if (!g_endArmed) {
            g_endArmed = 1;
            alarm(kEndGraceSeconds);
        }
    } else {
        g_interrupts.fetch_add(1);
    }
    const int fd = g_wakeWrite.load();
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, "i", 1);
    }
    errno = savedErrno;
}

void InstallRunSignals() {
    struct sigaction action {};
    action.sa_handler = OnRunSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kRunSignals) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kRunSignalCount; ++i) {
        sigaction(kRunSignals[i], nullptr, &g_oldRun[i]);
        // A signal ignored by whoever started the program (nohup) stays ignored.
        if (g_oldRun[i].sa_handler != SIG_IGN) sigaction(kRunSignals[i], &action, nullptr);
    }
    struct sigaction alarmAction {};
    alarmAction.sa_handler = OnEndAlarm;
    sigemptyset(&alarmAction.sa_mask);
    sigaction(SIGALRM, &alarmAction, &g_oldAlarm);
}

void RemoveRunSignals() {
    alarm(0);
    for (size_t i = 0; i < kRunSignalCount; ++i) sigaction(kRunSignals[i], &g_oldRun[i], nullptr);
    sigaction(SIGALRM, &g_oldAlarm, nullptr);
}

void InstallEndingHandlers() {
    if (g_endingInstalled) return;
    for (size_t i = 0; i < kEndingCount; ++i) {
        sigaction(kEndingSignals[i], nullptr, &g_oldEnding[i]);
        if (g_oldEnding[i].sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = OnEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(kEndingSignals[i], &action, nullptr);
    }
    static bool atExitRegistered = false;
    if (!atExitRegistered) {
        std::atexit(RestoreTerminal);
        atExitRegistered = true;
    }
    g_endingInstalled = true;
}

void RemoveEndingHandlers() {
    if (!g_endingInstalled) return;
    for (size_t i = 0; i < kEndingCount; ++i) sigaction(kEndingSignals[i], &g_oldEnding[i], nullptr);
    g_endingInstalled = false;
}

// The end of an escape sequence that starts at bytes[at] (an Escape followed by more bytes):
// the index of its last byte.
size_t EscapeSequenceEnd(std::string_view bytes, size_t at) {
    const char next = bytes[at + 1];
    if (next == '[') {  // CSI: parameters and intermediates up to a final byte 0x40..0x7E
        size_t end = at + 2;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) ++end;
        return end < bytes.size() ? end : bytes.size() - 1;
    }
    if (next == 'O') return at + 2 < bytes.size() ? at + 2 : bytes.size() - 1;  // SS3 and one byte
    return at + 1;                                                              // Alt with a key
}

}  // namespace

std::vector<RunKey> DecodeKeys(std::string_view bytes) {
    std::vector<RunKey> keys;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == ' ') {
            keys.push_back(RunKey::Pause);
        } else if (c == 's' || c == 'S') {
            keys.push_back(RunKey::Skip);
        } else if (c == kCtrlC) {
            keys.push_back(RunKey::Escape);
        } else if (c == kEscape) {
            if (i + 1 == bytes.size() || bytes[i + 1] == kEscape) {
                keys.push_back(RunKey::Escape);
            } else {
                i = EscapeSequenceEnd(bytes, i);
            }
        }
    }
    return keys;
}

ConsoleEvents::ConsoleEvents(int keyFd, SignalRule rule) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
    g_interrupts = 0;
    g_terminations = 0;
    g_temporaryLength = 0;
    g_wakeWrite = wakeWrite_;
    g_endRun = rule == SignalRule::EndRun;
    g_keysFromTerminal = 0;
    g_endArmed = 0;
    InstallRunSignals();

    if (isatty(keyFd) && tcgetpgrp(keyFd) == getpgrp() && tcgetattr(keyFd, &g_saved) == 0) {
        keyFd_ = keyFd;
        g_ttyFd = keyFd;
        raw_ = g_saved;
        raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        raw_.c_iflag &= ~static_cast<tcflag_t>(IXON);
        raw_.c_cc[VMIN] = 1;
        raw_.c_cc[VTIME] = 0;
        InstallEndingHandlers();
        EnterRaw();
        g_keysFromTerminal = 1;
    }
}

ConsoleEvents::~ConsoleEvents() {
    StopReadingKeys();
    RemoveRunSignals();
    g_temporaryLength = 0;
    g_wakeWrite = -1;
    if (wakeRead_ >= 0) close(wakeRead_);
    if (wakeWrite_ >= 0) close(wakeWrite_);
}

void ConsoleEvents::EnterRaw() {
    if (keyFd_ < 0) return;
    if (tcsetattr(keyFd_, TCSANOW, &raw_) == 0) g_rawActive = 1;
}

void ConsoleEvents::LeaveRaw() { RestoreTerminal(); }

void ConsoleEvents::StopReadingKeys() {
    if (keyFd_ < 0) return;
    g_keysFromTerminal = 0;
    LeaveRaw();
    RemoveEndingHandlers();
    keyFd_ = -1;
}

void ConsoleEvents::Wake() {
    if (wakeWrite_ < 0) return;
    // A full pipe means a wake-up is pending already.
    [[maybe_unused]] const ssize_t written = write(wakeWrite_, "w", 1);
}

std::vector<RunKey> ConsoleEvents::TakeSignalKeys() {
    std::vector<RunKey> keys(static_cast<size_t>(g_interrupts.exchange(0)), RunKey::Escape);
    keys.insert(keys.end(), static_cast<size_t>(g_terminations.exchange(0)), RunKey::Terminate);
    return keys;
}

void ConsoleEvents::EndWithin(unsigned seconds) {
    g_endArmed = 1;
    alarm(seconds);
}

void ConsoleEvents::SetTemporaryFile(const std::string& nativePath) {
    g_temporaryLength = 0;
    if (nativePath.empty() || nativePath.size() >= sizeof g_temporaryFile) return;
    nativePath.copy(g_temporaryFile, nativePath.size());
    g_temporaryFile[nativePath.size()] = '\0';
    g_temporaryLength = static_cast<sig_atomic_t>(nativePath.size());
}

std::vector<RunKey> ConsoleEvents::Wait(std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {keyFd_, POLLIN, 0}};
    const int limit = timeout.count() < 0         ? -1
                      : timeout.count() > INT_MAX ? INT_MAX
                                                  : static_cast<int>(timeout.count());
    std::vector<RunKey> keys;
    if (poll(fds, 2, limit) > 0) {
        if (fds[0].revents != 0) {
            char drain[64];
            while (read(wakeRead_, drain, sizeof drain) > 0) {
            }
        }
        if (keyFd_ >= 0 && fds[1].revents != 0) {
            char bytes[64];
            const ssize_t got = read(keyFd_, bytes, sizeof bytes);
            if (got > 0) {
                keys = DecodeKeys(std::string_view(bytes, static_cast<size_t>(got)));
            } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
                StopReadingKeys();  // the terminal is gone
            }
        }
    }
    for (const RunKey key : TakeSignalKeys()) keys.push_back(key);
    return keys;
}

bool ConsoleEvents::WaitForInput(int fd) {
    while (true) {
        // A signal after this test still wakes the poll through the wake pipe.
        if (g_interrupts.load() > 0 || g_terminations.load() > 0) return false;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return true;  // let the read report what is wrong
        }
        if (fds[0].revents != 0) return true;
        char drain[64];
        while (read(wakeRead_, drain, sizeof drain) > 0) {
        }
    }
}

ConsoleEvents::LineInput::LineInput(ConsoleEvents& events) : events_(events) { events_.LeaveRaw(); }

ConsoleEvents::LineInput::~LineInput() { events_.EnterRaw(); }

ConsoleEvents::SignalsStayHere::SignalsStayHere() {
    sigset_t block;
    sigemptyset(&block);
    for (const int signal : kAsyncSignals) sigaddset(&block, signal);
    pthread_sigmask(SIG_BLOCK, &block, &previous_);
}

ConsoleEvents::SignalsStayHere::~SignalsStayHere() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace tarnel::console
