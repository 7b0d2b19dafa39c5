// The platform file layer against real files in a temporary folder; the same cases run natively
// and, in the Win32 build, under Wine.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/fresh_file.h"
#include "test_support/temp_dir.h"
#include "verify/test_files.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/wide_text_win32.h"
// <windows.h> renames these to their A forms; here they are the file layer's methods.
#undef DeleteFile
#undef ReplaceFile
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tarnel {
namespace {

using test::TempDir;

// The codes each platform reports for the failures the tests provoke.
#ifdef _WIN32
constexpr uint32_t kErrNotFound = ERROR_FILE_NOT_FOUND;
constexpr uint32_t kErrPathNotFound = ERROR_PATH_NOT_FOUND;
constexpr uint32_t kErrFileExists = ERROR_FILE_EXISTS;
constexpr uint32_t kErrAlreadyExists = ERROR_ALREADY_EXISTS;
constexpr uint32_t kErrOpenFolder = ERROR_ACCESS_DENIED;
constexpr uint32_t kErrInUse = ERROR_SHARING_VIOLATION;
// Whether an exclusive handle can let others in again (OpenFile::ShareReads).
constexpr bool kSharesAgain = false;
// Whether a short read that ended at the size a file had when it was opened is the end for the
// next read, as it was then (POSIX, which then asks nothing), or the next read asks the system.
constexpr bool kShortReadAtOpenSizeEnds = false;
// Windows lists a link to a file as a reparse point; the POSIX layer lists the file it leads to.
constexpr uint32_t kFileLinkReparseBit = kAttrReparsePoint;
// Whether a stamp carries the time of a file's last change of any kind.
constexpr bool kStampsChangeTime = false;
#else
constexpr uint32_t kErrNotFound = ENOENT;
constexpr uint32_t kErrPathNotFound = ENOENT;
constexpr uint32_t kErrFileExists = EEXIST;
constexpr uint32_t kErrAlreadyExists = EEXIST;
constexpr uint32_t kErrOpenFolder = EISDIR;
constexpr uint32_t kErrInUse = EBUSY;
constexpr bool kSharesAgain = true;
constexpr bool kShortReadAtOpenSizeEnds = true;
constexpr uint32_t kFileLinkReparseBit = 0;
constexpr bool kStampsChangeTime = true;
#endif

#ifndef _WIN32
// "Z:\tmp\x" is "/tmp/x".
std::string Native(const std::string& path) {
    // Cuts two characters without looking at them, so the path must start with a drive such as
    // "Z:". One shorter than that makes substr throw.
    std::string native = path.substr(2);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}
#endif

// Sets a file's size without writing it (sparse where the file system allows).
bool SetFileSize(const std::string& path, uint64_t size) {
#ifdef _WIN32
    // OPEN_EXISTING means the file has to be there already, and share mode 0 means nobody else may
    // hold it open at this moment.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER offset;
    offset.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile puts the end at the current file pointer, so the pointer has to be moved first.
    // The result is kept in a variable so that the handle is closed on failure too.
    const bool ok = SetFilePointerEx(file, offset, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
#else
    // truncate() also lengthens a file; the added part reads as zeros.
    return truncate(Native(path).c_str(), static_cast<off_t>(size)) == 0;
#endif
}

// ASSERT macros need a void function and return only from it: after a failure here the calling
// test carries on.
void MakeReadOnly(const std::string& path) {
#ifdef _WIN32
    // This sets the whole attribute set, not one bit, so the archive bit goes. The attribute table
    // therefore asks only for the read-only bit on such a file.
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    ASSERT_EQ(chmod(Native(path).c_str(), 0444), 0);
#endif
}

// GoogleTest builds a new fixture for each test, so each one starts in its own empty folder and
// names such as "w.bin" can be used again without clashing.
class FileSystemTest : public ::testing::Test {
protected:
    // Calls that don't care about the error may leave it out; the layer still gets a valid IoError
    // to fill, which is then dropped.
    std::unique_ptr<OpenFile> Open(const std::string& name, Access access, Share share,
                                   Disposition disposition, IoError* error = nullptr) {
        IoError ignored;
        return fs.Open(dir / name, access, share, disposition, error ? error : &ignored);
    }
    std::unique_ptr<OpenFile> OpenToRead(const std::string& name, Share share = Share::Read) {
        return Open(name, Access::Read, share, Disposition::OpenExisting);
    }

    // Names in a listing mapped to their entries.
    std::map<std::string, DirEntry> Listing(const std::string& folder) {
        std::vector<DirEntry> entries;
        EXPECT_TRUE(fs.ListFolder(folder, &entries)) << folder;
        std::map<std::string, DirEntry> by_name;
        for (const DirEntry& entry : entries) by_name[entry.name] = entry;
        // The map keeps one entry per name, so a repeat shows as a difference in size: three
        // entries with two equal names give 2 against 3. EXPECT is used because ASSERT does not
        // compile in a function that returns a value.
        EXPECT_EQ(by_name.size(), entries.size()) << "a name listed twice";
        return by_name;
    }

    FileSystem& fs = PlatformFileSystem();
    // Destroyed with the fixture, after the test body has ended. Files opened into the body's
    // local variables are closed by then, which matters on Windows, where an open file can block
    // the removal of its folder.
    TempDir dir;
};

// Error texts are the platform's words, without the line break and full stop Windows ends with.
void ExpectErrorText(const IoError& error) {
    // Must come first and be fatal, since back() on an empty string is undefined.
    ASSERT_FALSE(error.text.empty());
    EXPECT_NE(error.text.back(), '.') << error.text;
    EXPECT_NE(error.text.back(), '\n') << error.text;
    EXPECT_NE(error.text.back(), '\r') << error.text;
}

// A temporary name taken by a file that no handle holds is what a killed run left: it is removed
// and its name taken. A file held open, a folder and a link stay as they are, and the next name of
// the series is taken. The series' names are the stem and "-2", "-3", ... without leading zeros.
// Alike by path and by name in a held folder.
TEST_F(FileSystemTest, FreshFilesTakeTheNamesOfLeftoversAndPassOverHeldOnes) {
    for (const bool inHeldFolder : {false, true}) {
        SCOPED_TRACE(inHeldFolder ? "in a held folder" : "by path");
        const std::string sub = inHeldFolder ? "held\\" : "path\\";
        const std::string folder = dir / sub;
        dir.MakeFolder(sub.substr(0, sub.size() - 1));
        IoError error;
        const std::unique_ptr<HeldFolder> held = fs.HoldFolder(folder, &error);
        ASSERT_TRUE(held) << error.text;
        const auto create = [&](Share share) {
            return inHeldFolder ? CreateFreshFileIn(*held, "t", share, &error)
                                : CreateFreshFile(folder + "t", share, &error);
        };
        dir.Write(sub + "t", "left behind");
        dir.Write(sub + "t-2", "held");
        std::unique_ptr<OpenFile> holder = OpenToRead(sub + "t-2");
        ASSERT_TRUE(holder);
        dir.MakeFolder(sub + "t-3");
        const FreshFile first = create(Share::None);
        ASSERT_TRUE(first.file) << error.text;
        EXPECT_EQ(first.path, folder + "t");
        EXPECT_EQ(fs.FindEntry(folder + "t")->size, 0u) << "a new file under the leftover's name";
        const FreshFile second = create(Share::Read);
        ASSERT_TRUE(second.file) << error.text;
        EXPECT_EQ(second.path, folder + "t-4");
        EXPECT_EQ(test::ReadAll(folder + "t-2"), "held");

        EXPECT_FALSE(fs.DeleteUnheldFile(folder + "t-2", &error));
        ExpectErrorText(error);
        EXPECT_FALSE(held->DeleteUnheld("t-2", &error));
        ExpectErrorText(error);
        EXPECT_FALSE(fs.DeleteUnheldFile(folder + "t-3", &error));
        EXPECT_FALSE(held->DeleteUnheld("t-3", &error));
        EXPECT_FALSE(fs.DeleteUnheldFile(folder + "t", &error)) << "held by the first fresh file";
        EXPECT_FALSE(held->DeleteUnheld("t", &error)) << "held by the first fresh file";
        holder.reset();
        if (inHeldFolder) {
            EXPECT_TRUE(held->DeleteUnheld("t-2", &error)) << error.text;
        } else {
            EXPECT_TRUE(fs.DeleteUnheldFile(folder + "t-2", &error)) << error.text;
        }

        for (const char* name : {"t-5", "t-17", "t-05", "t-0", "t-", "tx", "t-2x"})
            dir.Write(sub + name, "x");
#ifndef _WIN32
        ASSERT_EQ(symlink(Native(folder + "tx").c_str(), Native(folder + "t-6").c_str()), 0);
#endif
        RemoveUnheldFreshFiles(*held, "t");
        std::vector<std::string> names;
        for (const auto& [name, entry] : Listing(folder)) {
            if (name != "." && name != "..") names.push_back(name);
        }
#ifdef _WIN32
        EXPECT_EQ(names, (std::vector<std::string>{"t", "t-", "t-0", "t-05", "t-2x", "t-3", "t-4", "tx"}));
#else
        EXPECT_EQ(names,
                  (std::vector<std::string>{"t", "t-", "t-0", "t-05", "t-2x", "t-3", "t-4", "t-6", "tx"}));
        EXPECT_EQ(test::ReadAll(folder + "tx"), "x") << "a link is removed never, nor followed";
#endif
    }
}


// Each row prepares one name, opens it once, then checks the outcome of the open and what is left
// on disk. A refused open must leave things as they were, so the rows that fail also state what
// must remain.
TEST_F(FileSystemTest, OpenDispositionsOnFilesFoldersAndMissingNames) {
    enum class Before { Missing, File, Folder };
    struct Case {
        const char* what;
        Before before;
        Access access;
        Disposition disposition;
        uint32_t failure;                  // 0: the open succeeds
        // nullopt and "" differ: "" means that an empty file must exist, as after creating a new
        // one or truncating an old one.
        std::optional<std::string> after;  // file content afterwards; nullopt: no file
    };
    const Case cases[] = {
        {"open missing", Before::Missing, Access::Read, Disposition::OpenExisting, kErrNotFound,
         std::nullopt},
        {"open existing", Before::File, Access::Read, Disposition::OpenExisting, 0, "old"},
        {"open existing read-write", Before::File, Access::ReadWrite, Disposition::OpenExisting, 0, "old"},
        {"open folder", Before::Folder, Access::Read, Disposition::OpenExisting, kErrOpenFolder,
         std::nullopt},
        {"create-new existing", Before::File, Access::Write, Disposition::CreateNew, kErrFileExists, "old"},
        {"create-new missing", Before::Missing, Access::Write, Disposition::CreateNew, 0, ""},
        {"create-new folder", Before::Folder, Access::Write, Disposition::CreateNew, kErrFileExists,
         std::nullopt},
        {"create-always existing", Before::File, Access::Write, Disposition::CreateAlways, 0, ""},
        {"create-always missing", Before::Missing, Access::ReadWrite, Disposition::CreateAlways, 0, ""},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh name per row ("case0", "case1", ...) keeps what one row leaves behind from
        // changing the start of the next.
        const std::string name = "case" + std::to_string(index++);
        if (c.before == Before::File) dir.Write(name, "old");
        if (c.before == Before::Folder) dir.MakeFolder(name);

        // New for each row, so a code seen below was set by this row's open.
        IoError error;
        auto file = Open(name, c.access, Share::Read, c.disposition, &error);
        if (c.failure == 0) {
            ASSERT_NE(file, nullptr) << error.text;
            IoError close_error;
            EXPECT_TRUE(file->Close(&close_error)) << close_error.text;
            EXPECT_TRUE(file->Close(&close_error)) << "a second Close does nothing";
        } else {
            EXPECT_EQ(file, nullptr);
            EXPECT_EQ(error.code, c.failure) << error.text;
            ExpectErrorText(error);
        }
        if (c.after) {
            EXPECT_TRUE(FileExists(dir / name));
            EXPECT_EQ(test::ReadAll(dir / name), *c.after);
        } else {
            EXPECT_FALSE(FileExists(dir / name));
        }
        // Checked for every row: neither disposition may turn a folder into something else, and no
        // open may make a folder.
        EXPECT_EQ(PathIsFolder(dir / name), c.before == Before::Folder);
    }
}

TEST_F(FileSystemTest, OpenInMissingFolderReportsThePath) {
    IoError error;
    // CreateAlways makes the file but not the folders above it, so the missing "none" must fail
    // the open and still be missing afterwards.
    EXPECT_EQ(Open("none\\x.txt", Access::Write, Share::Read, Disposition::CreateAlways, &error), nullptr);
    EXPECT_EQ(error.code, kErrPathNotFound) << error.text;
    EXPECT_FALSE(PathIsFolder(dir / "none"));
}

TEST_F(FileSystemTest, ReadsFullBlocksThenTheRestThenNothing) {
    constexpr size_t kBlock = 65536;
    struct Case {
        size_t size;
        // The count expected from each Read in turn; the number of entries is also the number of
        // calls made.
        std::vector<size_t> counts;
    };
    // 2 * 65536 + 100 = 131172 bytes must come as 65536, 65536, 100, then 0. The second 0 at the
    // end of each row checks that reading past the end stays a success with no bytes and does not
    // become an error.
    const Case cases[] = {
        {0, {0, 0}},
        {1, {1, 0, 0}},
        {kBlock, {kBlock, 0, 0}},
        {2 * kBlock + 100, {kBlock, kBlock, 100, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes");
        const std::string bytes = test::RandomBytes(c.size, 11);
        dir.Write("r.bin", bytes);
        auto file = OpenToRead("r.bin");
        ASSERT_NE(file, nullptr);
        std::string got;
        std::vector<size_t> counts;
        std::vector<char> block(kBlock);
        // Runs for the listed number of calls rather than until the first 0, or the reads after
        // the end would not be made.
        for (size_t i = 0; i < c.counts.size(); ++i) {
            IoError error;
            // An empty optional means failure and 0 means the end of the file, so the two have to
            // be checked apart.
            const auto count = file->Read(block.data(), block.size(), &error);
            ASSERT_TRUE(count.has_value()) << error.text;
            counts.push_back(*count);
            got.append(block.data(), *count);
        }
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(got, bytes);
    }
}

// A file that grows while it is read: bytes added before the read are read; bytes added after a
// read that met the file's end are read after the 0 that ends it where the platform says so.
TEST_F(FileSystemTest, AFileThatGrowsWhileReadIsReadAsFarAsItsEndWasMet) {
    struct Case {
        const char* what;
        bool growBeforeTheFirstRead;
        std::vector<size_t> counts;
    };
    const std::vector<size_t> afterTheEnd = kShortReadAtOpenSizeEnds ? std::vector<size_t>{5, 0, 3, 0}
                                                                      : std::vector<size_t>{5, 3, 0, 0};
    const Case cases[] = {
        {"grown before the first read", true, {8, 0, 0}},
        {"grown after the first read met the end", false, afterTheEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("g.bin", "12345");
        auto reader = OpenToRead("g.bin", Share::ReadWrite);
        ASSERT_NE(reader, nullptr);
        const auto grow = [&] {
            IoError error;
            auto writer = Open("g.bin", Access::Write, Share::ReadWrite, Disposition::OpenExisting, &error);
            ASSERT_NE(writer, nullptr) << error.text;
            ASSERT_TRUE(writer->Seek(5, &error) && writer->Write("678", 3, &error)) << error.text;
        };
        if (c.growBeforeTheFirstRead) grow();
        std::vector<size_t> counts;
        std::string got;
        char block[64];
        for (size_t i = 0; i < c.counts.size(); ++i) {
            IoError error;
            const std::optional<size_t> count = reader->Read(block, sizeof block, &error);
            ASSERT_TRUE(count.has_value()) << error.text;
            counts.push_back(*count);
            got.append(block, *count);
            if (i == 0 && !c.growBeforeTheFirstRead) grow();
        }
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(got, "12345678");
    }
}

TEST_F(FileSystemTest, WritesInPiecesReadBackWhole) {
    // An odd length that is no multiple of a block: the pieces are 1, 0 and 200000 bytes.
    const std::string bytes = test::RandomBytes(200001, 5);
    {
        auto file = Open("w.bin", Access::Write, Share::None, Disposition::CreateNew);
        ASSERT_NE(file, nullptr);
        IoError error;
        ASSERT_TRUE(file->Write(bytes.data(), 1, &error)) << error.text;
        // Writing nothing must succeed and leave the position at 1; otherwise the next piece would
        // land in the wrong place and the comparison below would fail.
        ASSERT_TRUE(file->Write(bytes.data() + 1, 0, &error)) << error.text;
        ASSERT_TRUE(file->Write(bytes.data() + 1, bytes.size() - 1, &error)) << error.text;
        // The file was opened with Share::None, so it has to be closed before it is read back.
        ASSERT_TRUE(file->Close(&error)) << error.text;
    }
    EXPECT_EQ(test::ReadAll(dir / "w.bin"), bytes);
    const auto entry = fs.FindEntry(dir / "w.bin");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->size, bytes.size());
}

TEST_F(FileSystemTest, ReadingAWriteOnlyHandleFails) {
    auto file = Open("w.bin", Access::Write, Share::Read, Disposition::CreateAlways);
    ASSERT_NE(file, nullptr);
    char byte;
    IoError error;
    // The file is empty, so a permitted read would return 0 bytes. Only has_value() tells the
    // refusal from an ordinary end of file.
    EXPECT_FALSE(file->Read(&byte, 1, &error).has_value());
    ExpectErrorText(error);
}

TEST_F(FileSystemTest, RenameNeverReplaces) {
    dir.Write("a.txt", "A");
    dir.Write("b.txt", "B");
    IoError error;
    // POSIX rename() silently replaces an existing target, so this refusal has to be brought about
    // by the layer. Both files are read afterwards to show that neither was touched.
    EXPECT_FALSE(fs.RenameFile(dir / "a.txt", dir / "b.txt", &error));
    EXPECT_EQ(error.code, kErrAlreadyExists) << error.text;
    ExpectErrorText(error);
    EXPECT_EQ(test::ReadAll(dir / "a.txt"), "A");
    EXPECT_EQ(test::ReadAll(dir / "b.txt"), "B");

    ASSERT_TRUE(fs.RenameFile(dir / "a.txt", dir / "c.txt", &error)) << error.text;
    EXPECT_FALSE(test::Exists(dir / "a.txt"));
    EXPECT_EQ(test::ReadAll(dir / "c.txt"), "A");

    // "a.txt" became "c.txt" above, so now the source is missing. The expected code differs from
    // the one of the first refusal, so a value left over in error cannot pass.
    EXPECT_FALSE(fs.RenameFile(dir / "a.txt", dir / "d.txt", &error));
    EXPECT_EQ(error.code, kErrNotFound) << error.text;
    EXPECT_FALSE(test::Exists(dir / "d.txt"));
}

TEST_F(FileSystemTest, ReplaceOverwritesOrCreatesTheTarget) {
    dir.Write("new.tmp", "new");
    dir.Write("target.ini", "old");
    IoError error;
    // The source is moved, not copied: its name must be gone once the target holds its content.
    ASSERT_TRUE(fs.ReplaceFile(dir / "new.tmp", dir / "target.ini", &error)) << error.text;
    EXPECT_FALSE(test::Exists(dir / "new.tmp"));
    EXPECT_EQ(test::ReadAll(dir / "target.ini"), "new");

    dir.Write("other.tmp", "other");
    // The target does not exist yet. The Win32 call of the same name demands one, so the method
    // must cover this case in another way.
    ASSERT_TRUE(fs.ReplaceFile(dir / "other.tmp", dir / "fresh.ini", &error)) << error.text;
    EXPECT_EQ(test::ReadAll(dir / "fresh.ini"), "other");

    // A missing source must not cost the target its content: "target.ini" still holds "new" from
    // the first replacement.
    EXPECT_FALSE(fs.ReplaceFile(dir / "gone.tmp", dir / "target.ini", &error));
    EXPECT_EQ(error.code, kErrNotFound) << error.text;
    EXPECT_EQ(test::ReadAll(dir / "target.ini"), "new");
}

TEST_F(FileSystemTest, DeleteRemovesFilesOnly) {
    dir.Write("f.txt", "x");
    dir.MakeFolder("sub");
    IoError error;
    ASSERT_TRUE(fs.DeleteFile(dir / "f.txt", &error)) << error.text;
    EXPECT_FALSE(test::Exists(dir / "f.txt"));

    EXPECT_FALSE(fs.DeleteFile(dir / "f.txt", &error));
    EXPECT_EQ(error.code, kErrNotFound) << error.text;
    ExpectErrorText(error);

    // Cleared because it still holds the not-found code, which would satisfy the check for a
    // nonzero code below. The exact code is left open here; what counts is that the call fails and
    // the folder stays.
    error = IoError();
    EXPECT_FALSE(fs.DeleteFile(dir / "sub", &error));
    EXPECT_NE(error.code, 0u);
    EXPECT_TRUE(PathIsFolder(dir / "sub"));
}

TEST_F(FileSystemTest, CreateFolderOnceInAnExistingParent) {
    IoError error;
    ASSERT_TRUE(fs.CreateFolder(dir / "new", &error)) << error.text;
    EXPECT_TRUE(PathIsFolder(dir / "new"));
    EXPECT_FALSE(fs.CreateFolder(dir / "new", &error));
    EXPECT_EQ(error.code, kErrAlreadyExists) << error.text;
    // Only the last folder of a path is made. With "none" missing the call must fail and must not
    // make "none" on the way.
    EXPECT_FALSE(fs.CreateFolder(dir / "none\\deeper", &error));
    EXPECT_EQ(error.code, kErrPathNotFound) << error.text;
    EXPECT_FALSE(test::Exists(dir / "none"));
}

TEST_F(FileSystemTest, AttributesAndEntriesOfFilesFoldersAndMissingPaths) {
    dir.Write("file.txt", "12345");
    dir.MakeFolder("folder");
    dir.Write("locked.txt", "ro");
    MakeReadOnly(dir / "locked.txt");

    struct Case {
        const char* name;
        uint32_t set;      // attribute bits that must be set
        uint32_t cleared;  // and those that must not
        uint64_t size;
    };
    // "locked.txt" leaves the archive bit out of both masks, because marking it read-only clears
    // that bit on Windows but not on POSIX.
    const Case cases[] = {
        {"file.txt", kAttrArchive, kAttrDirectory | kAttrReadOnly | kAttrHidden, 5},
        {"locked.txt", kAttrReadOnly, kAttrDirectory, 2},
        {"folder", kAttrDirectory, kAttrArchive | kAttrReadOnly | kAttrHidden, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t attributes = fs.Attributes(dir / c.name);
        // Comparing with the whole mask demands every bit in it; a test for nonzero would accept
        // any one of them.
        EXPECT_EQ(attributes & c.set, c.set);
        EXPECT_EQ(attributes & c.cleared, 0u);
        const auto entry = fs.FindEntry(dir / c.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, c.name);
        // The lookup and the plain attribute query must agree on the whole value, including bits
        // that the masks leave open.
        EXPECT_EQ(entry->attributes, attributes);
        EXPECT_EQ(entry->size, c.size);
        EXPECT_NE(entry->lastWrite, 0u);
        EXPECT_NE(entry->creation, 0u);
        EXPECT_EQ(fs.ListedSize(dir / c.name), c.size);  // a folder's is 0
    }
    // Three ways to be missing: the file itself, a folder on the way, and a file used as if it
    // were a folder. The last has an error of its own on POSIX (ENOTDIR) but must look the same to
    // the caller.
    for (const char* missing : {"none.txt", "none\\x.txt", "file.txt\\x"}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(fs.Attributes(dir / missing), kInvalidAttributes);
        EXPECT_FALSE(fs.FindEntry(dir / missing));
        // A size of 0 does not tell a missing file from an empty one; callers that need to know
        // have to ask for the attributes or the entry.
        EXPECT_EQ(fs.ListedSize(dir / missing), 0u);
        EXPECT_FALSE(FileExists(dir / missing));
        EXPECT_FALSE(PathIsFolder(dir / missing));
    }
}

// The listed size is that of the file a directory search for exactly the path finds: none for a
// wildcard or a trailing separator, though a file matches; the file's own for its short name.
TEST_F(FileSystemTest, ListedSizeIsThatOfTheFileASearchFinds) {
    dir.Write("file.txt", "12345");
    const std::pair<std::string, uint64_t> cases[] = {
        {dir / "file.txt", 5},   {dir / "fil?.txt", 0},  {dir / "*.txt", 0},
        {dir / "file.txt\\", 0}, {dir / "file.txt/", 0}, {fs.ShortPathName(dir / "file.txt"), 5},
    };
    for (const auto& [path, size] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(fs.ListedSize(path), size);
        const std::optional<DirEntry> entry = fs.FindEntry(path);
        // No entry counts as size 0. If the lookup matched "file.txt" through "*.txt", its 5 bytes
        // would show up here against the expected 0.
        EXPECT_EQ(entry ? entry->size : 0, size);
    }
}

// A link to a folder is listed as a folder with the reparse-point bit, as Windows lists junctions
// and folder links, and still works as the folder it leads to.
TEST_F(FileSystemTest, FolderLinksAreListedAsReparsePoints) {
    dir.Write("real\\inner.txt", "i");
    dir.Write("file.txt", "f");
    // Making links can need a privilege on Windows, so the test is skipped rather than failed
    // where it is refused.
    if (!test::MakeSymbolicLink(dir / "linked", dir / "real") ||
        !test::MakeSymbolicLink(dir / "file-link", dir / "file.txt")) {
        GTEST_SKIP() << "cannot make symbolic links here";
    }
    struct Case {
        const char* name;
        uint32_t set;      // attribute bits that must be set
        uint32_t cleared;  // and those that must not
    };
    const Case cases[] = {
        {"real", kAttrDirectory, kAttrReparsePoint},
        {"linked", kAttrDirectory | kAttrReparsePoint, 0},
        {"file.txt", kAttrArchive, kAttrDirectory | kAttrReparsePoint},
        {"file-link", kAttrArchive | kFileLinkReparseBit,
         kAttrDirectory | (kAttrReparsePoint ^ kFileLinkReparseBit)},
    };
    const auto listing = Listing(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, because at() below throws when the name is not in the map.
        ASSERT_EQ(listing.count(c.name), 1u);
        const uint32_t attributes = listing.at(c.name).attributes;
        EXPECT_EQ(attributes & c.set, c.set);
        EXPECT_EQ(attributes & c.cleared, 0u);
        EXPECT_EQ(fs.FindEntry(dir / c.name)->attributes, attributes);
    }
    EXPECT_TRUE(PathIsFolder(dir / "linked"));
    // With a trailing backslash the path goes through the link, so the listing is that of "real".
    EXPECT_EQ(Listing(dir / "linked\\").count("inner.txt"), 1u);
}

// The system reads a path only up to a NUL byte: passed on, "a.bin<NUL>x" would open, delete or
// rename "a.bin", and "new<NUL>x" would make "new". Every call refuses such a path instead.
TEST_F(FileSystemTest, PathsHoldingANulByteAreRefusedByEveryCall) {
    dir.Write("a.bin", "precious");
    dir.MakeFolder("sub");
    const std::string cut = dir / std::string("a.bin\0x", 7);
    const std::string cutNew = dir / std::string("new\0x", 5);
    const std::string cutFolder = dir / std::string("sub\\\0x", 6);
    for (const Disposition disposition :
         {Disposition::OpenExisting, Disposition::CreateAlways, Disposition::CreateNew}) {
        SCOPED_TRACE(static_cast<int>(disposition));
        for (const std::string& path : {cut, cutNew}) {
            IoError error;
            EXPECT_EQ(fs.Open(path, Access::ReadWrite, Share::ReadWrite, disposition, &error), nullptr);
            ExpectErrorText(error);
        }
    }
    EXPECT_EQ(fs.Attributes(cut), kInvalidAttributes);
    EXPECT_FALSE(fs.FindEntry(cut));
    EXPECT_EQ(fs.ListedSize(cut), 0u);
    std::vector<DirEntry> entries;
    EXPECT_FALSE(fs.ListFolder(cutFolder, &entries));
    EXPECT_TRUE(entries.empty());
    IoError error;
    EXPECT_FALSE(fs.DeleteFile(cut, &error));
    ExpectErrorText(error);
    for (const auto& [from, to] :
         {std::make_pair(cut, dir / "b.bin"), std::make_pair(dir / "a.bin", cutNew)}) {
        error = IoError();
        EXPECT_FALSE(fs.RenameFile(from, to, &error));
        ExpectErrorText(error);
        error = IoError();
        EXPECT_FALSE(fs.ReplaceFile(from, to, &error));
        ExpectErrorText(error);
    }
    error = IoError();
    EXPECT_FALSE(fs.CreateFolder(cutNew, &error));
    ExpectErrorText(error);
    EXPECT_EQ(fs.ShortPathName(cut), cut);
    std::vector<std::string> names;
    for (const auto& [name, entry] : Listing(dir.path())) {
        if (name != "." && name != "..") names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a.bin", "sub"}));
    EXPECT_EQ(test::ReadAll(dir / "a.bin"), "precious");
}

#ifdef _WIN32
// A device name in a folder ("NUL", "CON") opens a device, not a file: a read could block (the
// console) or, under Wine, a link to /dev/zero never end. Every open refuses anything that is not
// a file on a disk.
TEST_F(FileSystemTest, DeviceNamesDoNotOpenAsFiles) {
    for (const char* name : {"NUL", "nul"}) {
        for (const Access access : {Access::Read, Access::Write}) {
            SCOPED_TRACE(name);
            IoError error;
            EXPECT_EQ(fs.Open(dir / name, access, Share::ReadWrite, Disposition::OpenExisting, &error),
                      nullptr);
            EXPECT_EQ(error.text, "Not a regular file (a pipe, socket or device)");
        }
        // Whatever a directory search makes of the name, a lookup makes the same.
        EXPECT_EQ(fs.LookUp(dir / name).has_value(), fs.FindEntry(dir / name).has_value()) << name;
        EXPECT_EQ(fs.LookUpEntry(dir / name).has_value(), fs.FindEntry(dir / name).has_value()) << name;
    }
}
#endif

TEST_F(FileSystemTest, ListFolderGivesEveryEntryWithItsDetails) {
    dir.Write("a.txt", "abc");
    dir.Write("empty.bin", "");
    dir.MakeFolder("sub");
    dir.Write("sub\\inner.txt", "not listed");

    for (const std::string& folder : {dir.path(), dir.path().substr(0, dir.path().size() - 1)}) {
        SCOPED_TRACE(folder);
        const auto listing = Listing(folder);
        std::vector<std::string> names;
        for (const auto& [name, entry] : listing) names.push_back(name);
        EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.txt", "empty.bin", "sub"}));
        std::vector<std::string> namesAlone;
        EXPECT_TRUE(fs.ListNames(folder, &namesAlone));
        std::sort(namesAlone.begin(), namesAlone.end());
        EXPECT_EQ(namesAlone, names);
        if (listing.size() != 5) continue;
        EXPECT_EQ(listing.at("a.txt").size, 3u);
        EXPECT_EQ(listing.at("a.txt").attributes & kAttrDirectory, 0u);
        EXPECT_EQ(listing.at("a.txt").attributes, fs.Attributes(dir / "a.txt"));
        EXPECT_EQ(listing.at("a.txt").lastWrite, fs.FindEntry(dir / "a.txt")->lastWrite);
        EXPECT_EQ(listing.at("empty.bin").size, 0u);
        EXPECT_NE(listing.at("sub").attributes & kAttrDirectory, 0u);
        EXPECT_NE(listing.at(".").attributes & kAttrDirectory, 0u);
        EXPECT_NE(listing.at("..").attributes & kAttrDirectory, 0u);
    }

    std::vector<DirEntry> entries;
    EXPECT_FALSE(fs.ListFolder(dir / "none\\", &entries));
    std::vector<std::string> names;
    EXPECT_FALSE(fs.ListNames(dir / "none\\", &names));
}

// Names are the engine's UTF-8 in every script, whatever the code page: Chinese (whose GBK form of
// 表 ends in 0x5C, a backslash), Hangul and Thai (which code page 936 has no form for), in a folder
// named in Hangul. Each is written, listed, found, renamed and deleted under its own name.
TEST_F(FileSystemTest, NamesOfEveryScriptAreTheirUtf8) {
    const std::string folder = "\xED\x95\x9C\xEA\xB8\x80\\";  // 한글
    const std::string names[] = {"乗表.txt", "\xEC\x98\x81\xED\x99\x94.rar",
                                 "\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2.r00"};
    // Each file holds its own name as content, so reading it back also shows whether one name was
    // mistaken for another.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        dir.Write(folder + name, name);
        EXPECT_EQ(Listing(dir / folder).count(name), 1u);
        // "/" binds tighter than "+", so this is (dir / folder) + name: the folder's own trailing
        // backslash does the joining.
        EXPECT_EQ(test::ReadAll(dir / folder + name), name);
        const auto entry = fs.FindEntry(dir / folder + name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->name, name);
        // A null error pointer is allowed for RenameFile and DeleteFile, for callers that need
        // only the result.
        ASSERT_TRUE(fs.RenameFile(dir / folder + name, dir / folder + name + "_BAD", nullptr));
        EXPECT_EQ(test::ReadAll(dir / folder + name + "_BAD"), name);
        EXPECT_TRUE(fs.DeleteFile(dir / folder + name + "_BAD", nullptr));
    }
    // All files were deleted under their new names, so anything besides the two dot entries is a
    // name that went astray.
    for (const auto& [name, entry] : Listing(dir / folder)) EXPECT_TRUE(name == "." || name == "..") << name;
}

TEST_F(FileSystemTest, SizesBeyondFourGibibytes) {
    // 5368709123 bytes. Should the upper 32 bits get lost on the way, 1073741827 would be left, so
    // the odd 3 and the size above 4 GiB together expose a cut value.
    const uint64_t size = (5ull << 30) + 3;
    dir.Write("big.bin", "");
    if (!SetFileSize(dir / "big.bin", size)) GTEST_SKIP() << "the file system refuses a 5 GiB file";
    const auto entry = fs.FindEntry(dir / "big.bin");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->size, size);
    EXPECT_EQ(fs.ListedSize(dir / "big.bin"), size);
    EXPECT_EQ(Listing(dir.path()).at("big.bin").size, size);
}

TEST_F(FileSystemTest, LastWriteTimeIsExactFileTime) {
    struct Case {
        int64_t seconds;  // since 1970-01-01 UTC
        long nanoseconds;
        FileTime expected;
    };
    const Case cases[] = {
        {0, 0, 116444736000000000ull},                   // the Unix epoch
        {1000000000, 123456789, 126444736001234567ull},  // 2001-09-09 01:46:40.1234567
        {1700000000, 999, 133444736000000009ull},        // under 100 ns is dropped
        {-86400, 500, 116443872000000005ull},            // before 1970
    };
    dir.Write("t.txt", "t");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
#ifdef _WIN32
        test::SetLastWriteTime(dir / "t.txt", c.expected);
#else
        const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(c.seconds), c.nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, Native(dir / "t.txt").c_str(), times, 0), 0);
#endif
        const auto entry = fs.FindEntry(dir / "t.txt");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->lastWrite, c.expected);
        EXPECT_EQ(Listing(dir.path()).at("t.txt").lastWrite, c.expected);
    }
}

TEST_F(FileSystemTest, ExclusiveOpenKeepsOthersOut) {
    dir.Write("x.txt", "keep");
    struct Case {
        const char* what;
        Share first;
        Share second;
        bool second_opens;
    };
    // Sharing has to be agreed by both sides: in "shared, then exclusive" the holder would allow
    // another reader, but the newcomer allows nobody and is refused for that.
    const Case cases[] = {
        {"exclusive, then shared", Share::None, Share::Read, false},
        {"exclusive, then exclusive", Share::None, Share::None, false},
        {"exclusive, then read-write", Share::None, Share::ReadWrite, false},
        {"shared, then exclusive", Share::Read, Share::None, false},
        {"shared, then shared", Share::Read, Share::Read, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto first = OpenToRead("x.txt", c.first);
        ASSERT_NE(first, nullptr);
        IoError error;
        auto second = Open("x.txt", Access::Read, c.second, Disposition::OpenExisting, &error);
        EXPECT_EQ(second != nullptr, c.second_opens);
        if (!c.second_opens) {
            EXPECT_EQ(error.code, kErrInUse) << error.text;
            ExpectErrorText(error);
        }
        // Released first, so that only the first handle can stand in the way of the exclusive open
        // at the end of the round.
        second.reset();
        // The object lives on after Close, so it is Close itself, not the destructor, that has to
        // give up the claim on the file.
        ASSERT_TRUE(first->Close(&error));
        // The opened file is a temporary and is gone at the end of this statement; otherwise its
        // exclusive claim would make the next round fail.
        EXPECT_NE(OpenToRead("x.txt", Share::None), nullptr) << "free again after Close";
    }
}

// An exclusive handle shared again reads on from where it was and lets readers and writers in, but
// no other exclusive opener; where the platform cannot share it again, it keeps everyone out.
TEST_F(FileSystemTest, AnExclusiveHandleSharedAgainReadsOnAndLetsOthersIn) {
    dir.Write("x.txt", "the list");
    auto first = OpenToRead("x.txt", Share::None);
    ASSERT_NE(first, nullptr);
    IoError error;
    EXPECT_EQ(first->ShareReads(&error), kSharesAgain);
    struct Case {
        Share share;
        bool opens;
    };
    for (const Case& c : {Case{Share::ReadWrite, kSharesAgain}, Case{Share::Read, kSharesAgain},
                          Case{Share::None, false}}) {
        SCOPED_TRACE(static_cast<int>(c.share));
        auto second = Open("x.txt", Access::Read, c.share, Disposition::OpenExisting, &error);
        EXPECT_EQ(second != nullptr, c.opens);
        if (!second) {
            EXPECT_EQ(error.code, kErrInUse) << error.text;
        }
    }
    char bytes[16] = {};
    EXPECT_EQ(first->Read(bytes, sizeof bytes, &error), std::optional<size_t>(8));
    EXPECT_EQ(std::string(bytes, 8), "the list");
}

TEST_F(FileSystemTest, RefusedCreateAlwaysLeavesTheFileAlone) {
    dir.Write("x.txt", "keep");
    auto holder = OpenToRead("x.txt", Share::None);
    ASSERT_NE(holder, nullptr);
    IoError error;
    // The sharing check has to come before the truncation. An open that empties the file first and
    // is refused afterwards would lose "keep".
    EXPECT_EQ(Open("x.txt", Access::Write, Share::None, Disposition::CreateAlways, &error), nullptr);
    EXPECT_EQ(error.code, kErrInUse) << error.text;
    // Lets go of the exclusive claim so that the file can be read for the check.
    holder.reset();
    EXPECT_EQ(test::ReadAll(dir / "x.txt"), "keep");
}

TEST_F(FileSystemTest, ShortPathNameNamesTheSameFile) {
    dir.Write("a rather long name.text", "same");
    // A volume may hold no short names, so the test asks only that the result leads to the same
    // bytes, not that it is any shorter.
    const std::string short_name = fs.ShortPathName(dir / "a rather long name.text");
    EXPECT_EQ(test::ReadAll(short_name), "same");
    // A path that cannot be found comes back unchanged.
    EXPECT_EQ(fs.ShortPathName(dir / "missing name.text"), dir / "missing name.text");
}

// The answer matches what the file system does with a name in another case: on Windows it finds
// the file, on POSIX it is another file.
TEST_F(FileSystemTest, NamesIgnoreCaseAsTheFileSystemDoes) {
    dir.Write("Mixed.Bin", "x");
    EXPECT_EQ(fs.FindEntry(dir / "mIXED.bIN").has_value(), fs.NamesIgnoreCase());
#ifdef _WIN32
    EXPECT_TRUE(fs.NamesIgnoreCase());
#else
    EXPECT_FALSE(fs.NamesIgnoreCase());
    // The second spelling must make a new file here; had it hit the first one, "x" would have
    // become "y".
    dir.Write("mixed.bin", "y");
    EXPECT_EQ(test::ReadAll(dir / "Mixed.Bin"), "x");
#endif
}

// Every file operation in a folder whose path is longer than the classic 260-character limit.
TEST_F(FileSystemTest, PathsLongerThan260CharactersWorkThroughout) {
    std::string deep;
    for (char letter = 'a'; letter < 'g'; ++letter) deep += std::string(48, letter) + "\\";
    dir.MakeFolder(deep);
    const std::string folder = dir / deep;
    ASSERT_GT(folder.size(), 300u);
    ASSERT_TRUE(PathIsFolder(folder));
    dir.Write(deep + "a.bin", "alpha");
    EXPECT_EQ(test::ReadAll(folder + "a.bin"), "alpha");
    EXPECT_EQ(fs.Attributes(folder + "a.bin") & kAttrDirectory, 0u);
    const std::optional<DirEntry> entry = fs.FindEntry(folder + "a.bin");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "a.bin");
    EXPECT_EQ(entry->size, 5u);
    IoError error;
    ASSERT_TRUE(fs.RenameFile(folder + "a.bin", folder + "b.bin", &error)) << error.text;
    dir.Write(deep + "c.bin", "gamma");
    ASSERT_TRUE(fs.ReplaceFile(folder + "c.bin", folder + "b.bin", &error)) << error.text;
    EXPECT_EQ(test::ReadAll(folder + "b.bin"), "gamma");
    ASSERT_TRUE(fs.CreateFolder(folder + "sub", &error)) << error.text;
    const auto listing = Listing(folder);
    EXPECT_EQ(listing.count("b.bin"), 1u);
    EXPECT_EQ(listing.count("sub"), 1u);
    EXPECT_EQ(listing.count("a.bin") + listing.count("c.bin"), 0u);
    EXPECT_TRUE(fs.FindEntry(fs.ShortPathName(folder + "b.bin")));
    ASSERT_TRUE(fs.DeleteFile(folder + "b.bin", &error)) << error.text;
    EXPECT_FALSE(FileExists(folder + "b.bin"));
}

// One lookup gives the entry a search would list and the stamp of the file it reached, and an open
// handle of the file stamps it alike. Every way of putting other contents under the name moves
// the stamp: a write that keeps the size and the last-write time shows in the change time on
// POSIX (Windows compares no change time), a file moved in over it in its identity, and a
// truncation in its size; a folder or nothing in its place is found as that.
TEST_F(FileSystemTest, LookUpStampsTheFileFoundAndEveryChangeMovesIt) {
    constexpr FileTime kKeptTime = 133444736000000000ull;
    const auto stampNow = [&](const std::string& name) {
        const std::optional<FoundEntry> found = fs.LookUp(dir / name);
        EXPECT_TRUE(found) << name;
        return found ? found->stamp : FileStamp{};
    };
    dir.Write("a.bin", "12345");
    test::SetLastWriteTime(dir / "a.bin", kKeptTime);
    const std::optional<FoundEntry> found = fs.LookUp(dir / "a.bin");
    ASSERT_TRUE(found);
    const std::optional<DirEntry> listed = fs.FindEntry(dir / "a.bin");
    ASSERT_TRUE(listed);
    EXPECT_EQ(found->entry.name, "a.bin");
    EXPECT_EQ(found->entry.attributes, listed->attributes);
    EXPECT_EQ(found->entry.size, 5u);
    EXPECT_EQ(found->entry.lastWrite, kKeptTime);
    EXPECT_EQ(found->entry.creation, listed->creation);
    EXPECT_EQ(found->stamp.size, 5u);
    EXPECT_EQ(found->stamp.lastWrite, kKeptTime);
    EXPECT_EQ(std::optional<FileIdentity>(found->stamp.identity), fs.Identify(dir / "a.bin"));
    EXPECT_EQ(stampNow("a.bin"), found->stamp) << "a second look at the same file";
    // The cheaper look: all of it but, where that costs an open, the identity.
    const std::optional<FoundEntry> alone = fs.LookUpEntry(dir / "a.bin");
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->entry.name, "a.bin");
    EXPECT_EQ(alone->entry.attributes, found->entry.attributes);
    EXPECT_EQ(alone->entry.size, 5u);
    EXPECT_EQ(alone->entry.lastWrite, kKeptTime);
    EXPECT_EQ(alone->stamp.size, 5u);
    EXPECT_EQ(alone->stamp.lastWrite, kKeptTime);
    EXPECT_TRUE(alone->stamp.identity == found->stamp.identity || alone->stamp.identity == FileIdentity{});
    {
        const std::unique_ptr<OpenFile> file = OpenToRead("a.bin");
        ASSERT_TRUE(file);
        IoError error;
        EXPECT_EQ(file->Stamp(&error), found->stamp) << error.text;
        file->Close(&error);
        EXPECT_FALSE(file->Stamp(&error)) << "a closed handle";
    }

    struct Change {
        const char* what;
        std::function<void()> make;
        bool shows;  // whether the stamp tells it
    };
    const Change changes[] = {
        {"rewritten in place, size and time kept",
         [&] {
             const std::unique_ptr<OpenFile> file = Open("a.bin", Access::Write, Share::Read, Disposition::OpenExisting);
             IoError error;
             ASSERT_TRUE(file && file->Write("54321", 5, &error)) << error.text;
             file->Close(&error);
             test::SetLastWriteTime(dir / "a.bin", kKeptTime);
         },
         kStampsChangeTime},
        {"replaced by a copy moved in over it",
         [&] {
             dir.Write("copy.bin", "12345");
             test::SetLastWriteTime(dir / "copy.bin", kKeptTime);
             IoError error;
             ASSERT_TRUE(fs.ReplaceFile(dir / "copy.bin", dir / "a.bin", &error)) << error.text;
         },
         true},
        {"truncated, time kept",
         [&] {
             ASSERT_TRUE(SetFileSize(dir / "a.bin", 2));
             test::SetLastWriteTime(dir / "a.bin", kKeptTime);
         },
         true},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        const FileStamp before = stampNow("a.bin");
        // The change time comes from a clock that ticks every few milliseconds: a change within
        // the tick of the last one would not show, as the stamp's comment says.
        while (kStampsChangeTime) {
            dir.Write("tick", "t");
            if (stampNow("tick").change > before.change) break;
        }
        change.make();
        EXPECT_EQ(stampNow("a.bin") != before, change.shows);
    }

    dir.MakeFolder("folder");
    const std::optional<FoundEntry> folder = fs.LookUp(dir / "folder");
    ASSERT_TRUE(folder);
    EXPECT_NE(folder->entry.attributes & kAttrDirectory, 0u);
    EXPECT_EQ(folder->stamp.size, 0u);
    EXPECT_EQ(std::optional<FileIdentity>(folder->stamp.identity), fs.Identify(dir / "folder"));
    EXPECT_NE(fs.LookUpEntry(dir / "folder")->entry.attributes & kAttrDirectory, 0u);
    ASSERT_TRUE(fs.DeleteFile(dir / "a.bin", nullptr));
    for (const char* nothing : {"a.bin", "none\\x.bin", "folder\\", "fol?er", "*.bin"}) {
        EXPECT_FALSE(fs.LookUp(dir / nothing)) << nothing;
        EXPECT_FALSE(fs.LookUpEntry(dir / nothing)) << nothing;
    }
}

// Where names keep their trailing blanks and dots, a path naming a file so finds only a file of
// that very name; elsewhere the system drops them and finds the file without them.
TEST_F(FileSystemTest, TrailingBlanksAndDotsFindTheFileOnlyWhereNamesDropThem) {
    dir.Write("t.bin", "t");
    for (const char* name : {"t.bin  ", "t.bin.", "t.bin . "}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs.LookUp(dir / name).has_value(), !NamesKeepTrailingBlanks());
        EXPECT_EQ(FileExists(dir / name), !NamesKeepTrailingBlanks());
    }
}

#ifdef _WIN32
TEST(LongPathFormTest, LongAbsolutePathsTakeThePrefixedFullForm) {
    const std::wstring part(60, L'x');
    const std::wstring tail = part + L"\\" + part + L"\\" + part + L"\\" + part + L"\\a.bin";
    struct Case {
        std::wstring path;
        std::wstring form;
    };
    const Case cases[] = {
        {L"Z:\\short\\a.bin", L"Z:\\short\\a.bin"},  // short paths are handed on as they are
        {L"Z:/short/./a.bin", L"Z:/short/./a.bin"},
        {L"Z:\\" + tail, L"\\\\?\\Z:\\" + tail},
        {L"Z:/" + part + L"/./" + part + L"\\" + part + L"\\" + part + L"\\a.bin", L"\\\\?\\Z:\\" + tail},
        {L"\\\\server\\share\\" + tail, L"\\\\?\\UNC\\server\\share\\" + tail},
        {L"relative\\" + tail, L"relative\\" + tail},    // no full form for a relative path
        {L"\\\\?\\Z:\\" + tail, L"\\\\?\\Z:\\" + tail},  // already prefixed
    };
    for (const Case& c : cases) EXPECT_EQ(LongPathForm(c.path), c.form) << EngineFromWide(c.path);
    EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\Z:\\x"), L"Z:\\x");
    EXPECT_EQ(WithoutLongPathPrefix(L"\\\\?\\UNC\\server\\share\\x"), L"\\\\server\\share\\x");
    EXPECT_EQ(WithoutLongPathPrefix(L"Z:\\x"), L"Z:\\x");
}
#endif

TEST(TempDirTest, RemovesReadOnlyContents) {
    // Declared outside the block, since the path is still needed after the TempDir is gone.
    std::string path;
    {
        TempDir dir;
        path = dir.path();
        dir.Write("deep\\er\\ro.txt", "x");
        MakeReadOnly(dir / "deep\\er\\ro.txt");
#ifndef _WIN32
        // The inner folder goes first, because once "deep" has mode 0 an ordinary user can no
        // longer reach anything below it. Mode 0500 forbids removing entries from "er" and mode 0
        // even forbids entering "deep", so the cleanup has to restore permissions before it
        // deletes.
        ASSERT_EQ(chmod(Native(dir / "deep\\er").c_str(), 0500), 0);
        ASSERT_EQ(chmod(Native(dir / "deep").c_str(), 0), 0);
#endif
        EXPECT_TRUE(PathIsFolder(path));
    }
    EXPECT_FALSE(test::Exists(path));
}

TEST(TempDirTest, WritesReplaceAndRandomBytesRepeat) {
    TempDir dir;
    EXPECT_EQ(dir.path().back(), '\\');
    dir.Write("f.bin", "long first version");
    dir.Write("f.bin", "short");
    EXPECT_EQ(test::ReadAll(dir / "f.bin"), "short");
    EXPECT_EQ(test::RandomBytes(64, 3), test::RandomBytes(64, 3));
    EXPECT_NE(test::RandomBytes(64, 3), test::RandomBytes(64, 4));
    EXPECT_EQ(test::RandomBytes(1000, 0).find(std::string(8, '\0')), std::string::npos);
}

#ifndef _WIN32
// Drive Z: is the root, as under Wine; no other drive, and no path without one, exists.
TEST_F(FileSystemTest, DriveZIsTheRoot) {
    dir.Write("m.txt", "mapped");
    const std::string native = Native(dir / "m.txt");  // "/tmp/tarnel-x/m.txt"
    std::string back = native;
    std::replace(back.begin(), back.end(), '/', '\\');

    struct Case {
        std::string path;
        bool exists;
    };
    const Case cases[] = {
        {"Z:" + back, true}, {"z:" + back, true}, {"Z:" + native, true},          {"C:" + back, false},
        {back, false},       {native, false},     {"Z:" + back.substr(1), false},  // relative to the drive's
                                                                                   // current folder
        {"Z:", false},  // the drive's current folder, or a path that could not be made absolute: never the root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileExists(c.path), c.exists);
        EXPECT_EQ(fs.FindEntry(c.path).has_value(), c.exists);
        IoError error;
        auto file = fs.Open(c.path, Access::Read, Share::Read, Disposition::OpenExisting, &error);
        EXPECT_EQ(file != nullptr, c.exists);
        if (!c.exists) {
            EXPECT_EQ(error.code, static_cast<uint32_t>(ENOENT));
            EXPECT_NE(error.text.find(c.path), std::string::npos) << error.text;
        }
    }
    EXPECT_TRUE(PathIsFolder("Z:\\"));
    EXPECT_FALSE(PathIsFolder("Z:"));
    EXPECT_FALSE(PathIsFolder("C:\\"));
    IoError error;
    EXPECT_FALSE(fs.CreateFolder("C:" + back + ".d", &error));
    EXPECT_FALSE(test::Exists("Z:" + back + ".d"));
}

// A pipe, a socket and a device (through a link to /dev/zero) carry the not-a-file bit in the
// listing, the lookup and the attributes, so the checks can tell them from files before any open.
TEST_F(FileSystemTest, PipesSocketsAndDevicesAreMarkedAsNoFiles) {
    ASSERT_EQ(mkfifo(Native(dir / "pipe").c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", Native(dir / "zero").c_str()), 0);
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string sockPath = Native(dir / "sock");
    // sun_path is a small fixed array. The strict comparison leaves room for the terminating NUL,
    // which the zero-initialised address already holds.
    ASSERT_LT(sockPath.size(), sizeof address.sun_path);
    std::copy(sockPath.begin(), sockPath.end(), address.sun_path);
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Closing the socket does not remove its name from the folder, so "sock" is still there to be
    // listed.
    close(sock);
    dir.Write("file", "bytes");
    dir.MakeFolder("folder");
    const auto listing = Listing(dir.path());
    for (const char* name : {"pipe", "zero", "sock", "file", "folder"}) {
        SCOPED_TRACE(name);
        // The file and the folder are the counter-checks: they must not carry the bit, so a layer
        // that set it everywhere would fail.
        const bool device = std::string(name) != "file" && std::string(name) != "folder";
        ASSERT_EQ(listing.count(name), 1u);
        EXPECT_EQ((listing.at(name).attributes & kAttrDevice) != 0, device);
        EXPECT_EQ((fs.FindEntry(dir / name)->attributes & kAttrDevice) != 0, device);
        EXPECT_EQ((fs.Attributes(dir / name) & kAttrDevice) != 0, device);
    }
}

TEST_F(FileSystemTest, DotNamesAreHiddenAndDanglingLinksListed) {
    dir.Write(".hidden", "h");
    // The target is relative to the link's own folder, where nothing of that name exists.
    ASSERT_EQ(symlink("nowhere", Native(dir / "dangling").c_str()), 0);
    EXPECT_EQ(fs.Attributes(dir / ".hidden"), kAttrArchive | kAttrHidden);
    const auto listing = Listing(dir.path());
    ASSERT_EQ(listing.count("dangling"), 1u);
    EXPECT_EQ(listing.count(".hidden"), 1u);
    // "." and ".." begin with a dot but must not count as hidden.
    EXPECT_EQ(listing.at(".").attributes, kAttrDirectory);
    EXPECT_EQ(listing.at("..").attributes & kAttrHidden, 0u);
    // The entry describes the link's name in its folder, while Attributes follows the link and
    // finds nothing. A name that is listed can therefore still have no attributes.
    EXPECT_TRUE(fs.FindEntry(dir / "dangling"));
    EXPECT_EQ(fs.Attributes(dir / "dangling"), kInvalidAttributes);
}
#endif

}  // namespace
}  // namespace tarnel
