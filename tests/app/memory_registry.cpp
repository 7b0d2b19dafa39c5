/*
 * Holds the registry as nested maps keyed by lower-case names and reaches keys by splitting paths
 * at backslashes. Find walks a path without adding to it, while Make adds the keys that are
 * missing; setup, reading back and the overrides rest on these two. OpenPath only remembers a root
 * and path, and the value overrides look that key up again on each call, so they need a successful
 * OpenPath first. Refusals are obeyed by OpenPath and SetStringValue, not by the setup calls.
 */
#include "app/memory_registry.h"

#include <algorithm>

#include "core/text.h"

namespace tarnel::test {

namespace {

// Empty elements are dropped, so leading, doubled and trailing backslashes do not matter: "\A\\B\"
// gives A and B. An empty path gives no elements, which the callers treat as the root itself.
std::vector<std::string> Elements(const std::string& path) {
    std::vector<std::string> elements;
    std::string element;
    for (char c : path) {
        if (c != '\\') {
            element += c;
        } else if (!element.empty()) {
            elements.push_back(element);
            element.clear();
        }
    }
    // The last element has no backslash after it to push it.
    if (!element.empty()) elements.push_back(element);
    return elements;
}

// Gives one spelling per key, so "\Soft\\Foo\" becomes "soft\foo". It must match the prefix that
// Make builds up, or refusals would not be found.
std::string Canonical(const std::string& path) {
    std::string joined;
    for (const std::string& element : Elements(path)) joined += (joined.empty() ? "" : "\\") + element;
    return AsciiLower(joined);
}

}  // namespace

MemoryRegistry::MemoryRegistry() {
    for (RegistryRoot root : {RegistryRoot::ClassesRoot, RegistryRoot::UserClasses, RegistryRoot::CurrentUser,
                              RegistryRoot::LocalMachine}) {
        // Indexing inserts an empty key, so Find succeeds on each of these roots with an empty
        // path.
        roots_[root];
    }
}

MemoryRegistry::Key* MemoryRegistry::Find(RegistryRoot root, const std::string& path) {
    // Casting const away is sound because this overload runs on a non-const object.
    return const_cast<Key*>(static_cast<const MemoryRegistry*>(this)->Find(root, path));
}

const MemoryRegistry::Key* MemoryRegistry::Find(RegistryRoot root, const std::string& path) const {
    const auto top = roots_.find(root);
    if (top == roots_.end()) return nullptr;
    const Key* key = &top->second;
    for (const std::string& element : Elements(path)) {
        const auto next = key->keys.find(AsciiLower(element));
        if (next == key->keys.end()) return nullptr;
        key = &next->second;
    }
    return key;
}

// Refusals are tested only for keys that have to be created, so an existing key still opens. Keys
// made before the refused one stay: with "a\b" refused, asking for "a\b\c" leaves "a" behind and
// returns null.
MemoryRegistry::Key* MemoryRegistry::Make(RegistryRoot root, const std::string& path, bool obeyRefusals) {
    Key* key = &roots_[root];
    std::string sofar;
    for (const std::string& element : Elements(path)) {
        sofar += (sofar.empty() ? "" : "\\") + AsciiLower(element);
        auto next = key->keys.find(AsciiLower(element));
        if (next == key->keys.end()) {
            if (obeyRefusals && refuseCreate_.count({root, sofar})) return nullptr;
            // The map key is lower case, while Key::name keeps the spelling used at creation.
            next = key->keys.emplace(AsciiLower(element), Key{element, {}, {}}).first;
        }
        key = &next->second;
    }
    return key;
}

void MemoryRegistry::MakeKey(RegistryRoot root, const std::string& path) { Make(root, path, false); }

void MemoryRegistry::Put(RegistryRoot root, const std::string& path, const std::string& name,
                         const std::string& value) {
    // Without refusals Make does not return null, so the result needs no check.
    Make(root, path, false)->values[AsciiLower(name)] = Value{name, true, value};
}

void MemoryRegistry::PutOther(RegistryRoot root, const std::string& path, const std::string& name) {
    Make(root, path, false)->values[AsciiLower(name)] = Value{name, false, {}};
}

std::optional<std::string> MemoryRegistry::Get(RegistryRoot root, const std::string& path,
                                               const std::string& name) const {
    const Key* key = Find(root, path);
    if (!key) return std::nullopt;
    const auto value = key->values.find(AsciiLower(name));
    if (value == key->values.end() || !value->second.isString) return std::nullopt;
    return value->second.data;
}

bool MemoryRegistry::HasKey(RegistryRoot root, const std::string& path) const {
    return Find(root, path) != nullptr;
}

void MemoryRegistry::DumpKey(const Key& key, const std::string& path, std::vector<std::string>& lines) {
    lines.push_back(path);
    for (const auto& [lower, value] : key.values) {
        lines.push_back(path + "|" + (lower.empty() ? "@" : lower) + "=" +
                        (value.isString ? value.data : std::string("<other>")));
    }
    // At a root the path is empty, so the subkey's name stands alone without a leading backslash.
    for (const auto& [lower, sub] : key.keys) DumpKey(sub, path.empty() ? lower : path + "\\" + lower, lines);
}

std::vector<std::string> MemoryRegistry::Dump(RegistryRoot root, const std::string& path) const {
    std::vector<std::string> lines;
    const Key* key = Find(root, path);
    if (key) DumpKey(*key, Canonical(path), lines);
    // Sorting changes the walk's order: '\' sorts before '|', so "a\b" comes ahead of "a|x=1".
    std::sort(lines.begin(), lines.end());
    return lines;
}

void MemoryRegistry::RefuseCreate(RegistryRoot root, const std::string& path) {
    refuseCreate_.insert({root, Canonical(path)});
}

void MemoryRegistry::RefuseWrites(RegistryRoot root, const std::string& path) {
    refuseWrites_.insert({root, Canonical(path)});
}

// A failed open leaves the earlier open_ in place.
bool MemoryRegistry::OpenPath(RegistryRoot root, const std::string& path, bool create) {
    const Key* key = create ? Make(root, path, true) : Find(root, path);
    if (!key) return false;
    open_ = std::make_pair(root, path);
    return true;
}

void MemoryRegistry::ClosePath() { open_.reset(); }

bool MemoryRegistry::PathExists(RegistryRoot root, const std::string& path) {
    return Find(root, path) != nullptr;
}

// Erasing the node takes its whole subtree along. A root cannot be deleted, and a missing parent
// or key gives false.
bool MemoryRegistry::DeletePath(RegistryRoot root, const std::string& path) {
    const std::vector<std::string> elements = Elements(path);
    if (elements.empty()) return false;
    std::string parentPath;
    // The trailing backslash is harmless, as Elements drops it. A single element leaves this
    // empty, which makes the root the parent.
    for (size_t i = 0; i + 1 < elements.size(); ++i) parentPath += elements[i] + "\\";
    Key* parent = Find(root, parentPath);
    return parent && parent->keys.erase(AsciiLower(elements.back())) == 1;
}

// Null when no key is open, or when the open one has been deleted since.
MemoryRegistry::Key* MemoryRegistry::OpenKeyNode() {
    return open_ ? Find(open_->first, open_->second) : nullptr;
}

// Writes to data only when the result is String.
RegistryValueKind MemoryRegistry::QueryValue(const std::string& name, std::string* data) {
    const Key* key = OpenKeyNode();
    if (!key) return RegistryValueKind::Missing;
    const auto value = key->values.find(AsciiLower(name));
    if (value == key->values.end()) return RegistryValueKind::Missing;
    if (!value->second.isString) return RegistryValueKind::Other;
    *data = value->second.data;
    return RegistryValueKind::String;
}

bool MemoryRegistry::SetStringValue(const std::string& name, const std::string& value) {
    Key* key = OpenKeyNode();
    // The null test comes first because a key implies that open_ is set. The refusal covers this
    // exact key, not its subkeys.
    if (!key || refuseWrites_.count({open_->first, Canonical(open_->second)})) return false;
    key->values[AsciiLower(name)] = Value{name, true, value};
    return true;
}

bool MemoryRegistry::RemoveValue(const std::string& name) {
    Key* key = OpenKeyNode();
    return key && key->values.erase(AsciiLower(name)) == 1;
}

}  // namespace tarnel::test
