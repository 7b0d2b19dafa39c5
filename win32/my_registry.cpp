#include "win32/my_registry.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tarnel::win32 {

namespace {

// The predefined key a root lives in, and the path of `path` below that key.
struct Location {
    HKEY base;
    std::string subKey;
};

Location Locate(RegistryRoot root, const std::string& path) {
    switch (root) {
        case RegistryRoot::ClassesRoot:
            return {HKEY_CLASSES_ROOT, path};
        case RegistryRoot::UserClasses:
            return {HKEY_CURRENT_USER, path.empty() ? "Software\\Classes" : "Software\\Classes\\" + path};
        case RegistryRoot::CurrentUser:
            return {HKEY_CURRENT_USER, path};
        case RegistryRoot::LocalMachine:
            break;
    }
    return {HKEY_LOCAL_MACHINE, path};
}

const char* ValueName(const std::string& name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

MyRegistry::~MyRegistry() { ClosePath(); }

bool MyRegistry::OpenPath(RegistryRoot root, const std::string& path, bool create) {
    const Location at = Locate(root, path);
    HKEY key = nullptr;
    const LONG status = create
                            ? RegCreateKeyExA(at.base, at.subKey.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                              KEY_ALL_ACCESS, nullptr, &key, nullptr)
                            : RegOpenKeyExA(at.base, at.subKey.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (status != ERROR_SUCCESS) return false;
    ClosePath();
    key_ = key;
    return true;
}

void MyRegistry::ClosePath() {
    if (key_) RegCloseKey(key_);
    key_ = nullptr;
}

bool MyRegistry::PathExists(RegistryRoot root, const std::string& path) {
    const Location at = Locate(root, path);
    HKEY key = nullptr;
    if (RegOpenKeyExA(at.base, at.subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

bool MyRegistry::DeletePath(RegistryRoot root, const std::string& path) {
    if (path.empty()) return false;
    const Location at = Locate(root, path);
    return RegDeleteTreeA(at.base, at.subKey.c_str()) == ERROR_SUCCESS;
}

RegistryValueKind MyRegistry::QueryValue(const std::string& name, std::string* data) {
    if (!key_) return RegistryValueKind::Missing;
    DWORD type = 0;
    DWORD size = 0;
    LONG status = RegQueryValueExA(key_, ValueName(name), nullptr, &type, nullptr, &size);
    if (status == ERROR_FILE_NOT_FOUND) return RegistryValueKind::Missing;
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return RegistryValueKind::Other;
    std::vector<char> buffer(size + 1, '\0');
    for (int attempt = 0; attempt < 3; ++attempt) {
        size = static_cast<DWORD>(buffer.size() - 1);
        status = RegQueryValueExA(key_, ValueName(name), nullptr, &type,
                                  reinterpret_cast<BYTE*>(buffer.data()), &size);
        if (status != ERROR_MORE_DATA) break;
        buffer.assign(size + 1, '\0');  // the value grew meanwhile
    }
    if (status == ERROR_FILE_NOT_FOUND) return RegistryValueKind::Missing;
    if (status != ERROR_SUCCESS) return RegistryValueKind::Other;
    // The stored size counts the terminating zero when there is one; the text ends at the first.
    data->assign(buffer.data(), std::min<size_t>(size, buffer.size() - 1));
    data->resize(std::char_traits<char>::length(data->c_str()));
    return RegistryValueKind::String;
}

bool MyRegistry::SetStringValue(const std::string& name, const std::string& value) {
    if (!key_) return false;
    return RegSetValueExA(key_, ValueName(name), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

bool MyRegistry::RemoveValue(const std::string& name) {
    return key_ && RegDeleteValueA(key_, ValueName(name)) == ERROR_SUCCESS;
}

}  // namespace tarnel::win32
