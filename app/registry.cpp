/*
 * Turns the key names of its callers into full paths below one root and tracks the single open
 * key, while virtual primitives do the actual access. Relative names depend on the last successful
 * OpenKey, since Resolve starts from the path it stored. The value methods work on that open key
 * and reach the primitives only while one is open.
 */
#include "app/registry.h"

namespace tarnel {

namespace {

// Joins `base` and `key` and collapses the backslashes: "a\\b\" + "\c" gives "a\b\c".
std::string Normalized(const std::string& base, const std::string& key) {
    std::string joined = base.empty() ? key : base + "\\" + key;
    std::string path;
    path.reserve(joined.size());
    for (char c : joined) {
        // Dropping a backslash at the start or after another leaves at most one at the end, so a
        // single pop_back is enough.
        if (c == '\\' && (path.empty() || path.back() == '\\')) continue;
        path += c;
    }
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

}  // namespace

void Registry::SetRootKey(RegistryRoot root) {
    // Closes first, because current_ is a path below the old root.
    CloseKey();
    root_ = root;
}

std::string Registry::Resolve(const std::string& key) const {
    const bool absolute = !key.empty() && key.front() == '\\';
    return Normalized(absolute || !open_ ? std::string() : current_, key);
}

bool Registry::OpenKey(const std::string& key, bool canCreate) {
    const std::string path = Resolve(key);
    // The path was resolved while current_ still named the old key; both fields change only after
    // success.
    if (!OpenPath(root_, path, canCreate)) return false;
    open_ = true;
    current_ = path;
    return true;
}

void Registry::CloseKey() {
    if (open_) ClosePath();
    open_ = false;
    current_.clear();
}

bool Registry::KeyExists(const std::string& key) { return PathExists(root_, Resolve(key)); }

bool Registry::DeleteKey(const std::string& key) {
    const std::string path = Resolve(key);
    // "\" gives an empty path whatever is open, but "" with "a\b" open names "a\b" itself.
    if (path.empty()) return false;
    return DeletePath(root_, path);
}

std::optional<std::string> Registry::ReadString(const std::string& name) {
    if (!open_) return std::string();
    std::string data;
    switch (QueryValue(name, &data)) {
        case RegistryValueKind::Missing:
            return std::string();
        case RegistryValueKind::String:
            return data;
        case RegistryValueKind::Other:
            return std::nullopt;
    }
    return std::nullopt;
}

bool Registry::WriteString(const std::string& name, const std::string& value) {
    return open_ && SetStringValue(name, value);
}

bool Registry::ValueExists(const std::string& name) {
    std::string data;
    return open_ && QueryValue(name, &data) != RegistryValueKind::Missing;
}

bool Registry::DeleteValue(const std::string& name) { return open_ && RemoveValue(name); }

std::string RegistryWriteErrorText(const std::string& valueName) {
    return "无法设置数据为 '" + valueName + "'";
}

std::string RegistryTypeErrorText(const std::string& valueName) {
    return "'" + valueName + "' 的数据类型无效";
}

}  // namespace tarnel
