// The gate every start of the program passes while it decides what it is for: a named mutex of
// the logged-on user, held from the search for a running main window until this start's own main
// window can take forwarded requests (or until it knows it forwards, ends or creates). Starts that
// come at the same moment (Explorer starts one per selected file) pass it one at a time, so the
// first becomes the main window and each later one finds it and forwards its request.
#pragma once

#include <windows.h>

namespace tarnel::win32 {

class StartGate {
public:
    // Waits for the gate. A holder that does not open it within the bound (a start stuck before
    // its window could answer) is not waited for longer: this start then decides on its own.
    StartGate();
    ~StartGate();
    StartGate(const StartGate&) = delete;
    StartGate& operator=(const StartGate&) = delete;

    // Lets the next start through; later calls do nothing.
    void Open();

private:
    HANDLE mutex_ = nullptr;
    bool held_ = false;
};

}  // namespace tarnel::win32
