// A second party that keeps swapping a folder for a link while a test runs, on a thread of the
// test: it renames the folder away, puts a symbolic link to another folder in its place for a
// moment, then takes the link away and puts the folder back, again and again until stopped.
// POSIX build only.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace tarnel::test {

class FolderSwapper {
public:
    // `folder` and `linkTarget` are full paths without a backslash at the end; the folder is
    // renamed to `folder` + ".away" while the link stands.
    FolderSwapper(std::string folder, std::string linkTarget);
    ~FolderSwapper();  // stops, with the folder back in place
    FolderSwapper(const FolderSwapper&) = delete;
    FolderSwapper& operator=(const FolderSwapper&) = delete;

    // Stops the swapping and waits until the folder is back; returns how many swaps were made.
    long Stop();

private:
    void Run();

    const std::string folder_;
    const std::string linkTarget_;
    std::atomic<bool> stop_{false};
    std::atomic<long> swaps_{0};
    std::thread thread_;
};

}  // namespace tarnel::test
