#include "verify/entry_folders.h"

namespace tarnel {

namespace {

// At most this many subfolders are held at once; the next one met beyond them lets the others go
// (they are reached again when an entry needs them).
constexpr size_t kMostHeldSubfolders = 64;

}  // namespace

std::optional<EntryPlace> EntryFolders::Find(const std::string& name) {
    const size_t cut = name.find_last_of("\\/");
    const std::string base = cut == std::string::npos ? name : name.substr(cut + 1);
    if (base.empty() || base == "." || base == "..") return std::nullopt;
    HeldFolder* folder = Reach(cut == std::string::npos ? std::string() : name.substr(0, cut + 1));
    if (folder == nullptr) return std::nullopt;
    return EntryPlace{*folder, base};
}

HeldFolder* EntryFolders::Reach(const std::string& relative) {
    if (relative.empty()) {
        if (!rootTried_) {
            rootTried_ = true;
            IoError ignored;
            root_ = Fs().HoldFolder(folder_, &ignored);
        }
        return root_.get();
    }
    const auto known = subfolders_.find(relative);
    if (known != subfolders_.end()) return known->second.get();

    // The parent first (the elements before the last one), then this last element in it.
    const size_t end = relative.size() - 1;  // the separator that ends the last element
    const size_t before = end == 0 ? std::string::npos : relative.find_last_of("\\/", end - 1);
    const std::string parentPath = before == std::string::npos ? std::string() : relative.substr(0, before + 1);
    const std::string element = relative.substr(before == std::string::npos ? 0 : before + 1,
                                                end - (before == std::string::npos ? 0 : before + 1));
    HeldFolder* parent = Reach(parentPath);
    std::unique_ptr<HeldFolder> held;
    if (parent != nullptr && element != "..") {
        if (element.empty() || element == ".") return parent;  // "a\\b" and "a\.\b" name a\b
        IoError ignored;
        held = parent->Subfolder(element, false, &ignored);
    }
    if (subfolders_.size() >= kMostHeldSubfolders) {
        // The parent may be among those let go: it is reached again, and `held` stays open.
        subfolders_.clear();
    }
    HeldFolder* reached = held.get();
    subfolders_.emplace(relative, std::move(held));
    return reached;
}

}  // namespace tarnel
