#pragma once
// Files as the checks and operations use them: opened, used and closed within one call,
// 64-bit lengths, and every failed write reported, including one that shows only at close.
// Names are UTF-8. FileIo.cpp implements it on POSIX systems, FileIoWin32.cpp on Windows;
// ReadWholeFile.cpp, built on CFile alone, serves both.
#include <cstdint>
#include <memory>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tool {

class CFile {
public:
#ifdef _WIN32
    using Native = std::intptr_t;  // a HANDLE's value; INVALID_HANDLE_VALUE is -1
#else
    using Native = int;  // a file descriptor
#endif
    static constexpr Native kClosed = -1;

    CFile() = default;
    ~CFile();
    CFile(CFile&& other) noexcept : m_fd(other.m_fd), m_knownLength(other.m_knownLength), m_error(other.m_error) {
        other.m_fd = kClosed;
    }
    CFile& operator=(CFile&& other) noexcept;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Reading a regular file (not a folder, pipe or device).
    static std::optional<CFile> OpenRead(const std::string& path);
    // Reading and writing an existing regular file: no creation, no truncation.
    static std::optional<CFile> OpenUpdate(const std::string& path);
    // Creates the file for writing, or truncates an existing one. A device the user names
    // (/dev/null) is written as it is; a pipe without a reader fails at once.
    static std::optional<CFile> Create(const std::string& path);
    // A file of the program's own in the system's temporary folder, for reading and writing,
    // that no other program can open by a name: it is gone when its last handle closes, or
    // when the program ends however it ends (POSIX: unnamed, by O_TMPFILE or removed at once;
    // Windows: deleted on close).
    static std::optional<CFile> CreatePrivate();

    bool IsOpen() const { return m_fd != kClosed; }
    // The length. A regular file's is known from its open until something is written
    // through it; anything else is measured: seek to the end, take the position, seek back.
    std::optional<std::uint64_t> Length();
    // Reads up to buffer.size() bytes; returns how many arrived.
    std::size_t Read(std::span<std::uint8_t> buffer);
    // The same from `offset`, leaving the file position where it was.
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer);
    bool WriteAll(std::span<const std::uint8_t> bytes);
    // The pieces one after another, handed to the system many at a time (a gathering
    // write): the same bytes as writing each, without first copying them into one buffer.
    bool WriteAll(std::span<const std::span<const std::uint8_t>> pieces);
    bool Seek(std::uint64_t offset);
    // Seeks to `back` bytes before the end; false when the file is shorter than that.
    bool SeekFromEnd(std::uint64_t back);
    bool Sync();
    // What the system says of the open file now, to notice a change made to it in place:
    // its length and the time of its last write, in the system's own units, and which file
    // it is (device and inode; volume and file index), to notice another file put in its place.
    struct Stamp {
        std::uint64_t length = 0;
        std::uint64_t written = 0;
        std::uint64_t device = 0;
        std::uint64_t node = 0;
        bool operator==(const Stamp&) const = default;
    };
    std::optional<Stamp> CurrentStamp() const;
    // A second handle on the same open file (the same version of it, whatever its name
    // comes to mean); nothing when the system refuses one.
    std::optional<CFile> Duplicate() const;
    // Closes the file; false when the close reported an error (a full disk shows here too).
    bool Close();
    Native Handle() const { return m_fd; }
    // The system's code of the first write, sync or close of this file that failed (errno,
    // GetLastError), 0 while none has; SystemWords gives its words.
    int FirstError() const { return m_error; }

private:
    friend class CReplaceFile;
    static std::optional<CFile> Open(const std::string& path, int flags, bool regularOnly);
    explicit CFile(Native fd) : m_fd(fd) {}
    // Keeps the code of a failure just reported, the first one only; returns false.
    bool Failed(int code) {
        if (m_error == 0) m_error = code;
        return false;
    }
    Native m_fd = kClosed;
    std::optional<std::uint64_t> m_knownLength;
    int m_error = 0;
};

// A whole file's bytes, held in a buffer that is not cleared first (the read fills it).
class CFileBytes {
public:
    CFileBytes(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) : m_bytes(std::move(bytes)), m_size(size) {}
    std::span<const std::uint8_t> Bytes() const { return {m_bytes.get(), m_size}; }
    std::size_t Size() const { return m_size; }

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_size;
};

// The whole file, or nothing when it cannot be opened or read in full, or memory is short.
std::optional<CFileBytes> ReadWholeFile(const std::string& path);

// Names in the file system (FileNames.cpp, for both systems).
// Whether `path` names a regular file (a link is followed).
bool IsRegularFile(const std::string& path);
// Whether `path` names anything at all.
bool PathExists(const std::string& path);
// Whether `path` is a file its user may change: one whose permissions give no one a right to
// write it is read-only even for an administrator, as editors show it (POSIX: no write bit,
// or no write access; Windows: the read-only attribute).
bool MayWrite(const std::string& path);
// Windows' read-only attribute set or cleared, which keeps even a rename from replacing a file
// there (a replaced file keeps its POSIX permissions, and the rename ignores them: nothing to
// do). False when it could not be.
bool SetReadOnly(const std::string& path, bool readOnly);
// Why `path` can't be read as a file, or nothing when it can: "file not found", "it is a
// folder", "it is not a regular file" (a pipe, a device), or the system's words for why it
// can't be opened ("permission denied").
std::string WhyNotReadable(const std::string& path);
// The system's words for an error code (errno, GetLastError), first letter small.
std::string SystemWords(int code);
// The system's words for why the last file call of this thread failed ("no space left on
// device"), to say the real cause; read at once after the call.
std::string LastSystemError();
// Whether the two names reach the same file.
bool SameFile(const std::string& a, const std::string& b);
// The stamp of the regular file `path` names now; nothing when there is none to open.
std::optional<CFile::Stamp> StampOf(const std::string& path);
// `path` with ".ext" added where its file name has no extension: "coinanim" becomes
// "coinanim.gif", "coin.anim" stays.
std::string WithExtension(const std::string& path, const std::string& ext);
// Makes `path` the current folder; false, with the system's words in `why`, when it cannot.
bool SetCurrentFolder(const std::string& path, std::string& why);
// Writes `bytes` as one of the many files of an export through CReplaceFile: unnamed until
// whole, then linked where there was no file or renamed over one that was, so that a kill
// leaves nothing; unsynced (CReplaceFile::LeaveUnsynced), the caller syncs the folder at the
// end. On failure `why`, if given, has the system's words.
bool PlaceExportedFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* why = nullptr);
// Makes the names of the folder that holds `path` durable (POSIX: fsync of the folder;
// Windows has nothing to do). False on an I/O error.
bool SyncFolder(const std::string& path);
// Removes the regular file `path` (a half-written one); false when there was none to remove.
bool RemoveFile(const std::string& path);

// Writes a whole file so that a failure loses nothing: the bytes go to a new file in the
// same folder, which replaces the target (keeping its permission bits) only once it is
// complete and on disk. A target that exists and is not a regular file (a device, a pipe)
// is written in place instead. A symbolic link is followed: the file it names is replaced
// (or created, when the link dangles) in that file's folder, and the link stays as it was.
// On Windows a target that another program holds open without sharing it is not replaced:
// Commit fails, and the old file stays as it was. Links are followed on POSIX systems only:
// on Windows a symbolic link that names the target is itself replaced.
//
// A program killed while it writes leaves nothing that looks like the target's: on Linux the
// new file has no name (O_TMPFILE in the target's folder) until it is complete and synced.
// Where it needs one (Windows, or a file system that refuses O_TMPFILE) the name says whose it
// is, `.b.zel.zeltools-save-XXXXXX` (kSaveMark), and the file is held so that it can't be taken
// from its writer (locked on POSIX, opened without sharing on Windows); an unnamed file takes
// that name too, for the instant between linkat and rename. Open first removes such files of
// the same target that nobody holds: what killed writers left.
inline constexpr const char* kSaveMark = ".zeltools-save-";

// A writer's advisory lock on a file, held from its read to its write, so that another writer
// of the same file that takes one too waits for it and then reads the new version: `flock` on
// POSIX (a file renamed into the name's place while it waited is locked in turn, so that the
// lock is always on the file the name stands for); on Windows, where a handle held on the file
// would keep its own writer from replacing it, a named mutex of the session for the file's
// full path. Programs that take no lock are not held; the stamp checks before a write catch them.
class CFileLock {
public:
    // Locks the file `path` names, calling `waiting` once when another writer has held it
    // for a second. No file there: an empty lock (a new file has no other writer to wait
    // for). Nothing, with the system's words in `why`, when it exists and can't be opened.
    static std::optional<CFileLock> Take(const std::string& path, const std::function<void()>& waiting, std::string& why);
    CFileLock(CFileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = CFile::kClosed; }
    CFileLock& operator=(CFileLock&&) = delete;
    CFileLock(const CFileLock&) = delete;
    ~CFileLock();

private:
    explicit CFileLock(CFile::Native fd) : m_fd(fd) {}
    CFile::Native m_fd = CFile::kClosed;
};

class CReplaceFile {
public:
    // Whether a file held open for reading keeps the rename from replacing it: so on Windows,
    // where even a handle that shares deletion keeps the name taken until it is closed.
#ifdef _WIN32
    static constexpr bool kOpenTargetBlocksReplace = true;
#else
    static constexpr bool kOpenTargetBlocksReplace = false;
#endif

    CReplaceFile() = default;
    ~CReplaceFile();  // removes the new file if Commit was not reached
    CReplaceFile(const CReplaceFile&) = delete;
    CReplaceFile& operator=(const CReplaceFile&) = delete;

    bool Open(const std::string& name);
    CFile& File() { return m_file; }
    // Puts what was written on disk ahead of Commit (a target written in place has nothing
    // to sync: a device, a pipe).
    bool Sync() { return !m_replaces || m_file.Sync(); }
    // The name of the new file while it has one (tests): empty while it is unnamed or
    // written in place.
    const std::string& TempName() const { return m_temp; }
    // The files `.NAME.zeltools-save-*` beside `target` that no program holds: what writers
    // of it that were killed left. Removes them and says how many (Open does this first).
    static std::size_t RemoveLeftSaves(const std::string& target);
    // Flushes, closes and renames over the target; false (and nothing replaced) on any failure,
    // and when the target is no longer the file it was at Open: another program changed it or
    // put another file in its place meanwhile (TargetChanged), and that version stays.
    bool Commit();
    bool TargetChanged() const { return m_targetChanged; }
    // After a failure, the system's words for it where it gave any ("no space left on
    // device"), else empty.
    std::string Why() const;
    // Commit puts the new file in place, whole, without syncing it or its folder: for the
    // many files of an export, made again from the bank at will, whose folder the caller
    // syncs once at the end (SyncFolder). A kill still leaves no part of a file.
    void LeaveUnsynced() { m_sync = false; }

private:
    // The target as it was at Open, and whether it is still that file.
    bool TargetAsOpened();
    std::optional<CFile::Stamp> m_targetStamp;
    unsigned m_targetMode = 0;  // its permissions (POSIX), which the new file takes
    int m_error = 0;            // the system's code of a failed open, sync, link or rename
    bool m_targetChanged = false;
    bool m_sync = true;
    std::string m_target;
    std::string m_temp;       // the new file's name, while it has one
    bool m_replaces = false;  // a new file replaces the target (not written in place)
    CFile m_file;
};

}  // namespace tool
