/*
 * Reads, writes and deletes registry keys and string values, with at most one key held open in
 * key_. OpenPath turns a root and path into a predefined key and a subkey through Locate and keeps
 * the handle; QueryValue, SetStringValue and RemoveValue then work on it and report failure while
 * no key is open. PathExists and DeletePath take a root and path of their own and leave the held
 * key alone. Registry errors come back as return values.
 */
#include "win32/my_registry.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/wide_text_win32.h"

namespace tarnel::win32 {

namespace {

// The predefined key a root lives in, and the path of `path` below that key.
struct Location {
    HKEY base;
    std::wstring subKey;
};

// For UserClasses the path is put below the user's classes key: "x\\shell" becomes
// Software\Classes\x\shell, and an empty path gives Software\Classes without a trailing backslash.
Location Locate(RegistryRoot root, const std::string& path) {
    switch (root) {
        case RegistryRoot::ClassesRoot:
            return {HKEY_CLASSES_ROOT, WideFromEngine(path)};
        case RegistryRoot::UserClasses:
            return {HKEY_CURRENT_USER,
                    WideFromEngine(path.empty() ? "Software\\Classes" : "Software\\Classes\\" + path)};
        case RegistryRoot::CurrentUser:
            return {HKEY_CURRENT_USER, WideFromEngine(path)};
        case RegistryRoot::LocalMachine:
            break;
    }
    return {HKEY_LOCAL_MACHINE, WideFromEngine(path)};
}

// A value name for the W calls; the empty name (the default value) is passed as null.
class ValueName {
public:
    explicit ValueName(const std::string& name) : wide_(WideFromEngine(name)) {}
    // The pointer belongs to this object and is valid only while it lives. A temporary ValueName
    // inside a call lasts until that call has returned.
    const wchar_t* get() const { return wide_.empty() ? nullptr : wide_.c_str(); }

private:
    std::wstring wide_;
};

}  // namespace

MyRegistry::~MyRegistry() { ClosePath(); }

bool MyRegistry::OpenPath(RegistryRoot root, const std::string& path, bool create) {
    const Location at = Locate(root, path);
    HKEY key = nullptr;
    // Creating also makes missing parent keys and simply opens a key that already exists; without
    // create, a missing key is a failure.
    const LONG status = create
                            ? RegCreateKeyExW(at.base, at.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                              KEY_ALL_ACCESS, nullptr, &key, nullptr)
                            : RegOpenKeyExW(at.base, at.subKey.c_str(), 0, KEY_ALL_ACCESS, &key);
    // The new key is opened before the old one is closed, so after a failure the previously opened
    // key stays in use.
    if (status != ERROR_SUCCESS) return false;
    ClosePath();
    key_ = key;
    return true;
}

void MyRegistry::ClosePath() {
    if (key_) RegCloseKey(key_);
    // Cleared so that a second call, or the destructor after it, does not close the same handle
    // twice.
    key_ = nullptr;
}

bool MyRegistry::PathExists(RegistryRoot root, const std::string& path) {
    const Location at = Locate(root, path);
    HKEY key = nullptr;
    // Read access is enough here, unlike in OpenPath. A key that exists but may not be read also
    // gives false.
    if (RegOpenKeyExW(at.base, at.subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool MyRegistry::DeletePath(RegistryRoot root, const std::string& path) {
    // Checked before Locate, which would turn an empty path into a root's own key; the tree
    // deletion would then empty all of Software\Classes, for example.
    if (path.empty()) return false;
    const Location at = Locate(root, path);
    return RegDeleteTreeW(at.base, at.subKey.c_str()) == ERROR_SUCCESS;
}

// Asks for type and size first, then reads the text. *data is written only when the result is
// String.
RegistryValueKind MyRegistry::QueryValue(const std::string& name, std::string* data) {
    if (!key_) return RegistryValueKind::Missing;
    const ValueName value(name);
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExW(key_, value.get(), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return RegistryValueKind::Missing;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return RegistryValueKind::Other;
    // Sizes are in bytes; one character more than the stored size holds, for the zero.
    std::vector<wchar_t> buffer(size / sizeof(wchar_t) + 2, L'\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        // The last character is held back from the call so that it stays zero. A stored size of 10
        // bytes gives a buffer of 7 characters, of which 12 bytes are offered.
        size = static_cast<DWORD>((buffer.size() - 1) * sizeof(wchar_t));
        status = RegQueryValueExW(key_, value.get(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                                  &size);
        if (status != ERROR_MORE_DATA) break;
        buffer.assign(size / sizeof(wchar_t) + 2, L'\0');  // the value grew meanwhile
    }
    if (status == ERROR_FILE_NOT_FOUND) return RegistryValueKind::Missing;
    // Also reached when the value outgrew the buffer on all three attempts.
    if (status != ERROR_SUCCESS) return RegistryValueKind::Other;
    // The stored size counts the terminating zero when there is one; the text ends at the first.
    std::wstring_view text(buffer.data(), std::min<size_t>(size / sizeof(wchar_t), buffer.size() - 1));
    text = text.substr(0, text.find(L'\0'));
    *data = EngineFromWide(text);
    return RegistryValueKind::String;
}

bool MyRegistry::SetStringValue(const std::string& name, const std::string& value) {
    if (!key_) return false;
    const std::wstring wide = WideFromEngine(value);
    // The size is in bytes and includes the terminating zero: "abc" is written as 8 bytes.
    return RegSetValueExW(key_, ValueName(name).get(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool MyRegistry::RemoveValue(const std::string& name) {
    // False when no key is open, and also when the value does not exist.
    return key_ && RegDeleteValueW(key_, ValueName(name).get()) == ERROR_SUCCESS;
}

}  // namespace tarnel::win32
