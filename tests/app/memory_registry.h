// A registry held in memory, for the tests of the Explorer verbs: one tree of keys per root,
// names compared without regard to ASCII case, string values and "other" values (standing for
// any non-string type). Tests set it up and read it back on full paths below a root, and can
// make chosen keys refuse to be created or written.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/registry.h"

namespace tarnel::test {

class MemoryRegistry final : public Registry {
public:
    MemoryRegistry();  // the four roots, empty

    // Setup: the value `name` ("" for the default) of the key at `path`, made with its parents.
    void Put(RegistryRoot root, const std::string& path, const std::string& name, const std::string& value);
    // A value of another type than string (a DWORD, say).
    void PutOther(RegistryRoot root, const std::string& path, const std::string& name);
    void MakeKey(RegistryRoot root, const std::string& path);

    // Reading back: nullopt when the key or value is missing (or the value is not a string).
    std::optional<std::string> Get(RegistryRoot root, const std::string& path, const std::string& name) const;
    bool HasKey(RegistryRoot root, const std::string& path) const;
    // Every key and value below `path` (itself included), one line each, sorted and in lower
    // case for key paths: "key" for a key, "key|name=value" for a value ("@" for a default value,
    // "<other>" for a value that is not a string). Missing `path`: empty.
    std::vector<std::string> Dump(RegistryRoot root, const std::string& path) const;

    // Faults: creating the key at `path` fails (an existing key still opens); writing any value
    // into the key at `path` fails.
    void RefuseCreate(RegistryRoot root, const std::string& path);
    void RefuseWrites(RegistryRoot root, const std::string& path);

protected:
    bool OpenPath(RegistryRoot root, const std::string& path, bool create) override;
    void ClosePath() override;
    bool PathExists(RegistryRoot root, const std::string& path) override;
    bool DeletePath(RegistryRoot root, const std::string& path) override;
    RegistryValueKind QueryValue(const std::string& name, std::string* data) override;
    bool SetStringValue(const std::string& name, const std::string& value) override;
    bool RemoveValue(const std::string& name) override;

private:
    struct Value {
        std::string name;
        bool isString = true;
        std::string data;
    };
    struct Key {
        std::string name;
        std::map<std::string, Key> keys;  // by lower-case name
        std::map<std::string, Value> values;
    };

    Key* Find(RegistryRoot root, const std::string& path);
    const Key* Find(RegistryRoot root, const std::string& path) const;
    Key* Make(RegistryRoot root, const std::string& path, bool obeyRefusals);
    Key* OpenKeyNode();
    static void DumpKey(const Key& key, const std::string& path, std::vector<std::string>& lines);

    std::map<RegistryRoot, Key> roots_;
    std::set<std::pair<RegistryRoot, std::string>> refuseCreate_;  // lower-case paths
    std::set<std::pair<RegistryRoot, std::string>> refuseWrites_;
    // The open key, found again by path on every use, so that deleting it is seen.
    std::optional<std::pair<RegistryRoot, std::string>> open_;
};

}  // namespace tarnel::test
