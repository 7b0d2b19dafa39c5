// The registry as the Explorer verbs need it: one root, one open key at a time, string values.
//
// Key names, value names and string data are UTF-8 (the Windows registry holds UTF-16; its
// implementation converts at the call, so no text goes through an 8-bit code page).
//
// Key paths use backslashes. A key that begins with a backslash counts from the root; any other
// key counts from the open key, or from the root when none is open. Key and value names compare
// without regard to ASCII case, as the Windows registry does; the empty value name is the key's
// default value. Opening a key makes it the open key (the previous one is closed); when the open
// fails, the open key stays as it was.
//
// Implementations give the primitives on full paths below the root; the path rules live here, so
// the Windows registry (win32/my_registry.h) and the tests' in-memory one resolve keys the
// same way. Nothing here is locked: a registry object is used by one thread.
#pragma once

#include <optional>
#include <string>

namespace tarnel {

enum class RegistryRoot {
    ClassesRoot,   // HKEY_CLASSES_ROOT: the merged view of the machine's and the user's classes
    UserClasses,   // HKEY_CURRENT_USER\Software\Classes: the user's own classes, no rights needed
    CurrentUser,   // HKEY_CURRENT_USER
    LocalMachine,  // HKEY_LOCAL_MACHINE
};

// What a value holds.
enum class RegistryValueKind { Missing, String, Other };

class Registry {
public:
    virtual ~Registry() = default;

    // Chooses the root; the open key is closed.
    void SetRootKey(RegistryRoot root);
    RegistryRoot RootKey() const { return root_; }

    // Opens `key`, creating it and its missing parents when `canCreate`. True when it is open.
    bool OpenKey(const std::string& key, bool canCreate);
    void CloseKey();
    bool HasOpenKey() const { return open_; }
    // The open key's path below the root, without a leading backslash ("" for the root itself).
    const std::string& CurrentPath() const { return current_; }

    bool KeyExists(const std::string& key);
    // Deletes `key` with everything below it. The root itself is never deleted.
    bool DeleteKey(const std::string& key);

    // The values of the open key. ReadString gives "" for a missing value (or when no key is
    // open) and nullopt for a value that is not a string (an error for the caller to report).
    std::optional<std::string> ReadString(const std::string& name);
    // False when the value cannot be written (no key open, no rights, ...).
    bool WriteString(const std::string& name, const std::string& value);
    bool ValueExists(const std::string& name);
    bool DeleteValue(const std::string& name);

    // The full path below the root that `key` names from here (backslashes collapsed, none at
    // either end).
    std::string Resolve(const std::string& key) const;

protected:
    // Opens the key at `path` below `root` as the implementation's open key; on failure its open
    // key stays as it was.
    virtual bool OpenPath(RegistryRoot root, const std::string& path, bool create) = 0;
    virtual void ClosePath() = 0;
    virtual bool PathExists(RegistryRoot root, const std::string& path) = 0;
    virtual bool DeletePath(RegistryRoot root, const std::string& path) = 0;
    // The value `name` of the implementation's open key; `data` is filled for a string.
    virtual RegistryValueKind QueryValue(const std::string& name, std::string* data) = 0;
    virtual bool SetStringValue(const std::string& name, const std::string& value) = 0;
    virtual bool RemoveValue(const std::string& name) = 0;

private:
    RegistryRoot root_ = RegistryRoot::ClassesRoot;
    bool open_ = false;
    std::string current_;
};

// The messages of the registry's errors, with the value's name (empty for a default value).
std::string RegistryWriteErrorText(const std::string& valueName);  // "无法设置数据为 '%s'"
std::string RegistryTypeErrorText(const std::string& valueName);   // "'%s' 的数据类型无效"

}  // namespace tarnel
