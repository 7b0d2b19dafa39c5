#include "win32/window_host.h"

#include <memory>

#include "win32/window_messages.h"

namespace tarnel::win32 {

namespace {

// A sent call and what became of it; lives on the sender's stack.
struct SentCall {
    const std::function<void()>* call;
    std::exception_ptr error;
};

}  // namespace

bool WindowCalls::TakeLive(const void* call, bool remove) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = live_.find(call);
    if (found == live_.end()) return false;
    if (remove) live_.erase(found);
    return true;
}

void WindowCalls::Send(const std::function<void()>& call) {
    if (window_ == nullptr) return;  // no window, so no worker either: nothing to show
    if (GetWindowThreadProcessId(window_, nullptr) == GetCurrentThreadId()) {
        call();
        return;
    }
    SentCall sent{&call, nullptr};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        live_.insert(&sent);
    }
    SendMessageW(window_, kMsgSyncCall, 0, reinterpret_cast<LPARAM>(&sent));
    TakeLive(&sent, true);  // still there when the window was gone and nothing ran
    if (sent.error) std::rethrow_exception(sent.error);
}

void WindowCalls::Post(std::function<void()> call) {
    auto owned = std::make_unique<std::function<void()>>(std::move(call));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        live_.insert(owned.get());
    }
    if (window_ != nullptr &&
        PostMessageW(window_, kMsgPostedCall, 0, reinterpret_cast<LPARAM>(owned.get()))) {
        owned.release();  // RunPosted frees it
    } else {
        TakeLive(owned.get(), true);
    }
}

void WindowCalls::RunSent(LPARAM lParam) {
    auto* sent = reinterpret_cast<SentCall*>(lParam);
    if (!TakeLive(sent, false)) return;
    try {
        (*sent->call)();
    } catch (...) {
        sent->error = std::current_exception();
    }
}

void WindowCalls::RunPosted(LPARAM lParam) {
    auto* raw = reinterpret_cast<std::function<void()>*>(lParam);
    if (!TakeLive(raw, true)) return;
    std::unique_ptr<std::function<void()>> call(raw);
    try {
        (*call)();
    } catch (...) {
        // A posted call has nobody to report to; the window goes on.
    }
}

}  // namespace tarnel::win32
