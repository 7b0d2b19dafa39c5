#include "win32/mci_sender.h"

#include <mmsystem.h>
// mmsystem.h names PlaySound as a macro; the sounds module has a function of that name.
#undef PlaySound

#include "platform/wide_text_win32.h"

namespace tarnel::win32 {

uint32_t WinMciSender::Send(const std::string& command) {
    return static_cast<uint32_t>(
        mciSendStringW(WideFromEngine(command).c_str(), nullptr, 0, callback_.load()));
}

}  // namespace tarnel::win32
