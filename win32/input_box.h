// A modal one-line input prompt: a caption, a message of one or more lines, an edit field
// preset with a text, and the buttons "确定" and "取消".
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tarnel::win32 {

// The text as typed after OK (Enter); nullopt after Cancel, Escape or the close box. `owner` is
// disabled while the prompt shows. Window thread only.
std::optional<std::string> RunInputBox(HWND owner, const std::string& caption, const std::string& message,
                                       const std::string& preset);

}  // namespace tarnel::win32
