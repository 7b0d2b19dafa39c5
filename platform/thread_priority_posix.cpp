// Thread priorities on Linux: a nice value per thread (setpriority with the kernel thread id)
// and the SCHED_IDLE policy for the idle level.
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/thread_priority.h"

namespace tarnel {
namespace {

constexpr int kNiceStep[] = {0, 10, 5, 0};  // added to the process's nice value, by level

// The nice value of the process's main thread, the base of the levels.
int BaseNice() {
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return errno == 0 ? nice : 0;
}

int ClampNice(int nice) { return nice < -20 ? -20 : (nice > 19 ? 19 : nice); }

}  // namespace

ThreadPriorityHandle::~ThreadPriorityHandle() { Release(); }

ThreadPriorityHandle::ThreadPriorityHandle(ThreadPriorityHandle&& other) noexcept
    : native_(std::exchange(other.native_, 0)) {}

ThreadPriorityHandle& ThreadPriorityHandle::operator=(ThreadPriorityHandle&& other) noexcept {
    if (this != &other) native_ = std::exchange(other.native_, 0);
    return *this;
}

void ThreadPriorityHandle::Release() { native_ = 0; }

ThreadPriorityHandle ThreadPriorityHandle::OfCurrentThread() {
    return ThreadPriorityHandle(static_cast<intptr_t>(syscall(SYS_gettid)));
}

bool ThreadPriorityHandle::Set(int level) {
    if (!valid()) return false;
    level = ClampPriorityLevel(level);
    const auto tid = static_cast<pid_t>(native_);
    sched_param param{};
    param.sched_priority = 0;
    if (level == kPriorityIdle) return sched_setscheduler(tid, SCHED_IDLE, &param) == 0;
    // Leaving SCHED_IDLE comes first; the nice value only counts under SCHED_OTHER.
    if (sched_getscheduler(tid) != SCHED_OTHER && sched_setscheduler(tid, SCHED_OTHER, &param) != 0) {
        return false;
    }
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), ClampNice(BaseNice() + kNiceStep[level])) == 0;
}

std::optional<int> ThreadPriorityHandle::Level() const {
    if (!valid()) return std::nullopt;
    const auto tid = static_cast<pid_t>(native_);
    const int policy = sched_getscheduler(tid);
    if (policy == SCHED_IDLE) return kPriorityIdle;
    if (policy != SCHED_OTHER) return std::nullopt;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
    if (errno != 0) return std::nullopt;
    for (int level = kPriorityNormal; level > kPriorityIdle; --level) {
        if (nice == ClampNice(BaseNice() + kNiceStep[level])) return level;
    }
    return std::nullopt;
}

}  // namespace tarnel
