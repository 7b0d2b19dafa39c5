// MyRegistry: the Registry over the Windows registry (RegCreateKeyExW, RegSetValueExW, ...),
// keys opened with full access. Its roots: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER\Software\Classes
// (the user's own classes), HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE. String values are written
// as REG_SZ; REG_SZ and REG_EXPAND_SZ read as strings, any other type as an error. Key names,
// value names and data are UTF-8 (the Registry's texts; a lone surrogate in the three-byte form of
// platform/wtf8.h), turned into the registry's own UTF-16 and back, so that a path with
// characters outside the ANSI code page is kept whole.
#pragma once

#include <windows.h>

#include <string>

#include "app/registry.h"

namespace tarnel::win32 {

class MyRegistry final : public Registry {
public:
    MyRegistry() = default;
    ~MyRegistry() override;
    MyRegistry(const MyRegistry&) = delete;
    MyRegistry& operator=(const MyRegistry&) = delete;

protected:
    bool OpenPath(RegistryRoot root, const std::string& path, bool create) override;
    void ClosePath() override;
    bool PathExists(RegistryRoot root, const std::string& path) override;
    bool DeletePath(RegistryRoot root, const std::string& path) override;
    RegistryValueKind QueryValue(const std::string& name, std::string* data) override;
    bool SetStringValue(const std::string& name, const std::string& value) override;
    bool RemoveValue(const std::string& name) override;

private:
    HKEY key_ = nullptr;
};

}  // namespace tarnel::win32
