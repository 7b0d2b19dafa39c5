// The main of the Windows test programs: GoogleTest's run, then, before the process ends, a wait
// for any thread of the process that has been created but has not started yet.
//
// Wine 8 kills the process with SIGSEGV when it ends while one of its threads is still being set
// up (the thread, killed inside its start-up, faults in Wine's own signal handling), so a test
// that passed ends as "SEGFAULT" (tools/wine-exit-repro.sh shows it with a bare program). GoogleTest
// on Windows starts such a thread at the end of many tests: the first SCOPED_TRACE (or failure) of
// a thread gives that thread a watcher thread, and a test that takes no time ends milliseconds
// later, while the watcher may still be starting on a busy machine. A thread that has started
// stays harmless: ended or killed at the exit, it leaves the process's status alone.
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The threads that have passed their start-up: each adds itself on its way in (the loader runs
// the program's TLS callbacks on the new thread once the system has set it up) and removes itself
// on its way out, so a thread id the system gives again is not taken for a started thread.
SRWLOCK startedLock = SRWLOCK_INIT;
std::vector<DWORD>* started = nullptr;

void NTAPI NoteThread(PVOID, DWORD reason, PVOID) {
    if (reason != DLL_THREAD_ATTACH && reason != DLL_THREAD_DETACH) return;
    const DWORD self = GetCurrentThreadId();
    AcquireSRWLockExclusive(&startedLock);
    if (started == nullptr) started = new std::vector<DWORD>;  // never freed: threads outlive main
    if (reason == DLL_THREAD_ATTACH) {
        started->push_back(self);
    } else {
        std::erase(*started, self);
    }
    ReleaseSRWLockExclusive(&startedLock);
}

bool Started(DWORD thread) {
    AcquireSRWLockShared(&startedLock);
    const bool found =
        started != nullptr && std::find(started->begin(), started->end(), thread) != started->end();
    ReleaseSRWLockShared(&startedLock);
    return found;
}

// Whether every other thread of the process has started (or ended).
bool NoThreadStarting() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return true;
    const DWORD process = GetCurrentProcessId();
    const DWORD self = GetCurrentThreadId();
    bool none = true;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more && none; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID == process && entry.th32ThreadID != self) {
            none = Started(entry.th32ThreadID);
        }
    }
    CloseHandle(snapshot);
    return none;
}

// Bounded, so that a thread the system never starts cannot hold the program: past the bound the
// program ends as it would have.
void WaitForStartingThreads() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!NoThreadStarting() && std::chrono::steady_clock::now() < deadline) Sleep(1);
}

}  // namespace

// The loader calls the callbacks in the section's .CRT$XL* pieces, in name order (the C run-time's
// own are .CRT$XLA to .CRT$XLZ).
extern "C" __attribute__((section(".CRT$XLT"), used)) const PIMAGE_TLS_CALLBACK tarnelNoteThread = NoteThread;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    WaitForStartingThreads();
    return result;
}
