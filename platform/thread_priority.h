// Thread priorities of the check worker: the four levels of the settings mapped to the platform.
//
// Level 0 idle, 1 lowest, 2 below normal, 3 normal. On Win32 these are the thread priorities
// -15, -2, -1 and 0 (SetThreadPriority). On Linux a thread has its own nice value and policy:
// level 3 runs at the process's nice value, 2 at that plus 5, 1 at that plus 10, and 0 under
// SCHED_IDLE, the policy for work that runs only when nothing else wants the processor. Linux
// lets an unprivileged process lower a thread's priority but not raise it again (unless
// RLIMIT_NICE allows it); such a request fails and the thread keeps its level.
//
// A level outside 0 to 3 is taken as 2, the default of the settings.
#pragma once

#include <cstdint>
#include <optional>

namespace tarnel {

constexpr int kPriorityIdle = 0;
constexpr int kPriorityLowest = 1;
constexpr int kPriorityBelowNormal = 2;
constexpr int kPriorityNormal = 3;

// The level as it is applied: 0 to 3 as given, anything else 2.
constexpr int ClampPriorityLevel(int level) {
    return level >= kPriorityIdle && level <= kPriorityNormal ? level : kPriorityBelowNormal;
}

// The Win32 thread priority of a level: -15, -2, -1, 0.
constexpr int Win32ThreadPriority(int level) {
    constexpr int kValues[] = {-15, -2, -1, 0};
    return kValues[ClampPriorityLevel(level)];
}

// A reference to one thread through which another thread can change its priority. Made on the
// thread itself (OfCurrentThread); valid while that thread runs. Move-only; releases what it
// holds when destroyed.
class ThreadPriorityHandle {
public:
    ThreadPriorityHandle() = default;
    ~ThreadPriorityHandle();
    ThreadPriorityHandle(ThreadPriorityHandle&& other) noexcept;
    ThreadPriorityHandle& operator=(ThreadPriorityHandle&& other) noexcept;
    ThreadPriorityHandle(const ThreadPriorityHandle&) = delete;
    ThreadPriorityHandle& operator=(const ThreadPriorityHandle&) = delete;

    // A handle of the calling thread; an empty one when the platform refuses.
    static ThreadPriorityHandle OfCurrentThread();

    bool valid() const { return native_ != 0; }

    // Gives the thread the level's priority; false when the platform refuses (see above) or
    // the handle is empty. Callable from any thread.
    bool Set(int level);

    // The level the thread runs at now, when it is one of the four.
    std::optional<int> Level() const;

private:
    explicit ThreadPriorityHandle(intptr_t native) : native_(native) {}
    void Release();

    intptr_t native_ = 0;  // Win32: a thread handle; Linux: the kernel thread id
};

}  // namespace tarnel
