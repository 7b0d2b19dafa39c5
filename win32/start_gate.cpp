#include "win32/start_gate.h"

#include <string>

namespace tarnel::win32 {

namespace {

constexpr DWORD kGateWaitMs = 30000;

// "Local\" keeps the name within the logon session; the user name within it separates users
// that share one session (a program run as another user).
std::wstring GateName() {
    std::wstring name = L"Local\\Tarnel.StartGate.";
    wchar_t user[257] = {};
    DWORD length = 257;
    if (GetUserNameW(user, &length)) name += user;
    return name;
}

}  // namespace

StartGate::StartGate() : mutex_(CreateMutexW(nullptr, FALSE, GateName().c_str())) {
    if (mutex_ == nullptr) return;
    // An abandoned gate (its holder ended without opening it) is held now all the same.
    const DWORD waited = WaitForSingleObject(mutex_, kGateWaitMs);
    held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

StartGate::~StartGate() {
    Open();
    if (mutex_ != nullptr) CloseHandle(mutex_);
}

void StartGate::Open() {
    if (held_) ReleaseMutex(mutex_);
    held_ = false;
}

}  // namespace tarnel::win32
