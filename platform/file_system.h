// The file and folder services the engine needs, in Windows path syntax.
//
// Every path handed in is a Windows path: backslash separators, a drive letter with a colon.
// The Win32 implementation turns it into UTF-16 for the wide functions (platform/wtf8.h); the
// POSIX implementation maps drive Z: to the root ("Z:\home\a.sfv" is "/home/a.sfv") the way Wine
// does and hands the bytes on unchanged. Paths and names are the engine's text: UTF-8 on Windows
// (with the form of platform/wtf8.h for a lone surrogate), the file system's bytes on POSIX.
//
// A path that holds a NUL byte is refused by every call (an error, no attributes, no entry, no
// listing): the system would read it cut short, as the name of another file.
//
// The logic reaches the services through `Fs()`, the installed `FileSystem`. Tests install
// a wrapper (for instance one that makes the n-th read fail) with `ScopedFileSystem`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

// Windows FILETIME: 100-nanosecond units since 1601-01-01 UTC.
using FileTime = uint64_t;

// Attribute bits as the Windows directory listing reports them.
constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrSystem = 0x04;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;
// Not a file: a named pipe, socket or device (or a link to one). Only the POSIX layer reports it;
// Windows folders hold no such entries.
constexpr uint32_t kAttrDevice = 0x40;
constexpr uint32_t kAttrNormal = 0x80;
// A junction, mount point or symbolic link (listings report no other kind of reparse point); on a
// folder entry it marks a folder reached through a link.
constexpr uint32_t kAttrReparsePoint = 0x400;
// The attribute word "all bits set": no valid attributes.
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;

struct DirEntry {
    std::string name;  // as the file system stores it, without folder
    uint32_t attributes = 0;
    uint64_t size = 0;
    FileTime lastWrite = 0;
    FileTime creation = 0;
};

enum class Access { Read, Write, ReadWrite };
// Which access other openers of the same file are allowed while this handle is open.
enum class Share { None, Read, ReadWrite };
enum class Disposition {
    OpenExisting,  // fails when the file does not exist
    CreateAlways,  // creates or truncates
    CreateNew,     // fails when the name is taken
};

// What names one file or folder whichever path or link leads to it: its volume and its index on
// that volume (st_dev and st_ino; the volume serial number and the file index on Windows).
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What one look at a file shows of it: which file it is and the state of its contents. A write
// moves a file's last-write time and, on POSIX, its change time, which no program can set back
// (a replacement brings another identity), so two equal stamps of one path taken at two times
// name the same file, not written in between as far as the file system tells (a write within
// one tick of its clock does not show).
struct FileStamp {
    FileIdentity identity;
    uint64_t size = 0;  // 0 for a folder
    FileTime lastWrite = 0;
    // The status change time (st_ctime) on POSIX; 0 on Windows, where the volume, file index,
    // size and last-write time tell a file apart.
    FileTime change = 0;
    bool operator==(const FileStamp&) const = default;
};

// A file or folder as one look at its path found it: what a directory search would list for it,
// and its stamp, both from that one look.
struct FoundEntry {
    DirEntry entry;
    FileStamp stamp;
};

// A failure: the platform's words for it, and its code (GetLastError / errno).
struct IoError {
    uint32_t code = 0;
    std::string text;
};

class OpenFile {
public:
    virtual ~OpenFile() = default;
    // Reads up to `size` bytes, as ReadFile does: returns the count read (0 at the end of the
    // file; a short count normally means the end is reached, but the next Read tells) or nullopt
    // on an I/O error, with the error in `error`.
    virtual std::optional<size_t> Read(void* buffer, size_t size, IoError* error) = 0;
    // Reads up to `size` bytes from `offset`, short only at the end of the file, for threads
    // reading one file at once; where the handle's position for Read is afterwards is not
    // defined.
    virtual std::optional<size_t> ReadAt(uint64_t offset, void* buffer, size_t size, IoError* error) = 0;
    // Sets the position from which Read goes on.
    virtual bool Seek(uint64_t offset, IoError* error) = 0;
    // Writes all `size` bytes or fails.
    virtual bool Write(const void* buffer, size_t size, IoError* error) = 0;
    // Closes the handle; later calls do nothing. The destructor closes too, ignoring failure.
    virtual bool Close(IoError* error) = 0;
    // The stamp of the file this handle has open (fstat; GetFileInformationByHandle): equal to
    // the one FileSystem::LookUp gives of the file while it is unchanged. nullopt once closed or
    // when the system cannot tell.
    virtual std::optional<FileStamp> Stamp(IoError* error) = 0;
    // Lets others open the file again as a Share::ReadWrite open would, keeping this handle
    // open for reading: so one open of a file serves a test that nobody else has it open and
    // the read after it. POSIX turns the flock from exclusive into shared (which the kernel does
    // by dropping one lock and taking the other, so another opener may come between: then false,
    // with no lock held, and the caller closes the handle). False by default and on Windows,
    // whose handle keeps the sharing it was opened with.
    virtual bool ShareReads(IoError* /*error*/) { return false; }
};

// A failure of a held folder's rename or deletion: the entry no longer names the file it was
// asked to act on (another file or a link took its name), so it was left alone.
constexpr uint32_t kErrorReplacedMeanwhile = 0xE0000001u;
extern const char* const kReplacedMeanwhileText;

// A folder held open. Every call names an entry of it by its bare name (one path element) and
// reaches that entry in this very folder, whatever the folder's path leads to by now: a folder
// renamed away and replaced by a link while it is held is never followed, and nothing is made,
// renamed or deleted through the link. POSIX holds a descriptor and acts relative to it (the
// *at calls); Windows holds a handle that keeps the folder from being renamed or deleted, checks
// every file handle's final path against the folder's own and acts through the file's handle.
class HeldFolder {
public:
    virtual ~HeldFolder() = default;

    // The path by which the folder was reached (ending in a backslash): for rows, messages and
    // callers that still act by path, never for the held folder's own calls.
    virtual const std::string& Path() const = 0;
    // The folder's own identity, read from the held descriptor or handle.
    virtual FileIdentity Identity() const = 0;

    // The subfolder `name` of this folder. It is never reached through a link unless
    // `throughLink` is set (a folder the listing shows as a link, entered on purpose): without
    // it a link, a file or nothing under the name gives nullptr and the reason.
    virtual std::unique_ptr<HeldFolder> Subfolder(const std::string& name, bool throughLink,
                                                  IoError* error) = 0;
    // The folder's listing, as FileSystem::ListFolder gives it.
    virtual bool List(std::vector<DirEntry>* entries, IoError* error) = 0;
    // The listing with only what tells a folder, a link to a folder and a file apart (the
    // attribute word's directory, reparse point, device and hidden bits; no size or times), for a
    // walk that looks at nothing else. POSIX types most entries by the listing alone, without a
    // look at each; where the listing tells everything anyway it is List.
    virtual bool ListKinds(std::vector<DirEntry>* entries, IoError* error) { return List(entries, error); }
    // The entry `name`, as FileSystem::FindEntry gives it; nullopt when nothing has the name.
    virtual std::optional<DirEntry> Find(const std::string& name) = 0;
    // The identity of what `name` names here, a link to a file followed.
    virtual std::optional<FileIdentity> IdentifyEntry(const std::string& name) = 0;
    // Opens the file `name` as FileSystem::Open does. CreateNew never opens an existing file
    // nor a link under the name.
    virtual std::unique_ptr<OpenFile> Open(const std::string& name, Access access, Share share,
                                           Disposition disposition, IoError* error) = 0;
    // Renames `from` to `to` within this folder, never replacing `to`. With `expected`, only
    // while `from` still names that file (else kErrorReplacedMeanwhile, nothing done).
    virtual bool Rename(const std::string& from, const std::string& to,
                        const std::optional<FileIdentity>& expected, IoError* error) = 0;
    // Renames `from` to `to` within this folder, replacing `to` (whole-file rewrites).
    virtual bool Replace(const std::string& from, const std::string& to, IoError* error) = 0;
    // Deletes the file `name`; with `expected`, only while it still is that file.
    virtual bool Delete(const std::string& name, const std::optional<FileIdentity>& expected,
                        IoError* error) = 0;
    // Deletes the file `name` only when it is a regular file (no folder, no link) that no handle
    // holds, as FileSystem::DeleteUnheldFile does by path: a killed run's temporary file.
    virtual bool DeleteUnheld(const std::string& name, IoError* error) = 0;
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual std::unique_ptr<OpenFile> Open(const std::string& path, Access access, Share share,
                                           Disposition disposition, IoError* error) = 0;

    // Attribute word of a path (GetFileAttributesA); kInvalidAttributes when it does not exist.
    virtual uint32_t Attributes(const std::string& path) = 0;

    // Directory search for exactly this path (FindFirstFileW of the path): the entry that names
    // it, or nullopt when nothing matches.
    virtual std::optional<DirEntry> FindEntry(const std::string& path) = 0;

    // One look at exactly this path, links followed: the entry (its name the path's last element
    // as given, its attributes and times those of the file or folder reached; a link that leads
    // nowhere is found as itself) and the stamp of what was found. nullopt when nothing is
    // there, for a path ending in a separator, and where FindEntry finds nothing (wildcards).
    // A check judges each file by this look, taken when it reaches the file.
    virtual std::optional<FoundEntry> LookUp(const std::string& path) = 0;
    // LookUp where the identity costs more than the rest: one look at the path as well, and on
    // Windows the path's attributes alone (some 0.01 ms under Wine against several times that
    // for the open that tells the file's index), so there the stamp's identity is unknown
    // (volume and index 0). By default, and on POSIX, LookUp answers.
    virtual std::optional<FoundEntry> LookUpEntry(const std::string& path);

    // The size of the file that FindEntry finds for `path`; 0 when it finds a folder or nothing.
    // By default FindEntry answers; a platform whose directory search costs more than a look at
    // one path answers from that look.
    virtual uint64_t ListedSize(const std::string& path);

    // Lists a folder (FindFirstFileW of folder + "*.*") in listing order, "." and ".." included
    // where the platform reports them. False when the listing cannot be opened.
    virtual bool ListFolder(const std::string& folder, std::vector<DirEntry>* entries) = 0;
    // The names ListFolder would list, without the details of each. By default ListFolder
    // answers; the POSIX layer reads the names alone, without a look at every file.
    virtual bool ListNames(const std::string& folder, std::vector<std::string>* names);

    virtual bool DeleteFile(const std::string& path, IoError* error) = 0;
    // Deletes the file at `path` only when it is a regular file (no folder, no link) that no
    // handle holds: on POSIX one whose flock no one holds (every file the program writes holds
    // one, also in another of its processes); on Windows one that no open handle keeps from being
    // deleted. False with the reason otherwise ("in use" for a held file). For the program's own
    // temporary files that a killed run left behind.
    virtual bool DeleteUnheldFile(const std::string& path, IoError* error) = 0;
    // Renames a file; fails when `to` exists (never replaces).
    virtual bool RenameFile(const std::string& from, const std::string& to, IoError* error) = 0;
    // Renames a file, replacing `to` when it exists (used for whole-file rewrites).
    virtual bool ReplaceFile(const std::string& from, const std::string& to, IoError* error) = 0;
    virtual bool CreateFolder(const std::string& path, IoError* error) = 0;

    // Asks the system to bring up to `length` bytes from the start of a regular file into its
    // cache for a read that comes soon (reading ahead of a check). Only a hint: nothing is
    // reported, no lock is taken, and anything but a regular file is left alone. The default
    // does nothing.
    virtual void Prefetch(const std::string& /*path*/, uint64_t /*length*/) {}

    // The identity of the file or folder `path` names, links followed; nullopt when it cannot
    // be reached.
    virtual std::optional<FileIdentity> Identify(const std::string& path) = 0;

    // GetShortPathNameA; the path unchanged where the platform has no short names.
    virtual std::string ShortPathName(const std::string& path) = 0;

    // True when names that differ only in letter case name one file (Windows); false where they
    // are different files (POSIX).
    virtual bool NamesIgnoreCase() = 0;

    // Holds the folder `path` (links on the way followed, as for any path) for calls relative
    // to it; nullptr and the reason when it is no folder or cannot be opened.
    virtual std::unique_ptr<HeldFolder> HoldFolder(const std::string& path, IoError* error) = 0;
};

// The file system in use; the platform's own unless a test installed another.
FileSystem& Fs();
// The platform's own implementation.
FileSystem& PlatformFileSystem();

// True where two threads reading one file at once, each at its own offsets, read it faster than
// one thread does. Not so under Windows as Wine runs it: there they are about ten times slower,
// whether through one handle or two.
bool ParallelReadsPay();

// How many helper threads pay for reading the next files of a check ahead of it (each reads
// whole files and checksums them) and for sizing its files. 0 where they do not pay.
int ReadAheadThreads();

// True where a file's name may end in blanks or dots and a path naming it so finds it (POSIX).
// False on Windows, which drops them from the last element of a classic path (and one dot from
// each other element) before it looks the path up.
bool NamesKeepTrailingBlanks();

// Installs `fs` for the lifetime of the object (tests, and the console while it serves a list
// read from standard input); not thread-safe to swap mid-run.
class ScopedFileSystem {
public:
    explicit ScopedFileSystem(FileSystem& fs);
    ~ScopedFileSystem();
    ScopedFileSystem(const ScopedFileSystem&) = delete;
    ScopedFileSystem& operator=(const ScopedFileSystem&) = delete;

private:
    FileSystem* previous_;
};

// True when the colon at `at` of `path` ends a path element in the platform's path syntax. On
// Windows every colon does (a drive, or an NTFS stream of a file); on POSIX only the colon of the
// drive prefix that the layer maps ("Z:" at the start), and any other colon is an ordinary
// character of a name.
bool ColonEndsElement(std::string_view path, size_t at);

// True when `name`, one element of a path, is within the file system's limit of a name: 255
// bytes on POSIX, 255 UTF-16 code units on Windows.
bool NameFitsFileSystem(std::string_view name);

// Convenience tests built on Attributes().
bool FileExists(const std::string& path);    // exists and is not a folder
bool PathIsFolder(const std::string& path);  // exists and is a folder

}  // namespace tarnel
