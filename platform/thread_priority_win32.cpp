// Thread priorities on Win32: SetThreadPriority on a real handle of the thread. The handle is
// duplicated from GetCurrentThread() on the thread itself, which works for every thread of the
// process, std::thread (winpthreads) threads included.
#include <windows.h>

#include <utility>

#include "platform/thread_priority.h"

namespace tarnel {

ThreadPriorityHandle::~ThreadPriorityHandle() { Release(); }

ThreadPriorityHandle::ThreadPriorityHandle(ThreadPriorityHandle&& other) noexcept
    : native_(std::exchange(other.native_, 0)) {}

ThreadPriorityHandle& ThreadPriorityHandle::operator=(ThreadPriorityHandle&& other) noexcept {
    if (this != &other) {
        Release();
        native_ = std::exchange(other.native_, 0);
    }
    return *this;
}

void ThreadPriorityHandle::Release() {
    if (native_ != 0) CloseHandle(reinterpret_cast<HANDLE>(native_));
    native_ = 0;
}

ThreadPriorityHandle ThreadPriorityHandle::OfCurrentThread() {
    HANDLE handle = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &handle,
                         THREAD_SET_INFORMATION | THREAD_QUERY_INFORMATION, FALSE, 0)) {
        return ThreadPriorityHandle();
    }
    return ThreadPriorityHandle(reinterpret_cast<intptr_t>(handle));
}

bool ThreadPriorityHandle::Set(int level) {
    if (!valid()) return false;
    return SetThreadPriority(reinterpret_cast<HANDLE>(native_), Win32ThreadPriority(level)) != FALSE;
}

std::optional<int> ThreadPriorityHandle::Level() const {
    if (!valid()) return std::nullopt;
    const int priority = GetThreadPriority(reinterpret_cast<HANDLE>(native_));
    for (int level = kPriorityIdle; level <= kPriorityNormal; ++level) {
        if (priority == Win32ThreadPriority(level)) return level;
    }
    return std::nullopt;
}

}  // namespace tarnel
