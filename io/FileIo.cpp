#include "io/FileIo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>

namespace tool {

CFile::~CFile() {
    if (m_fd >= 0) ::close(m_fd);
}

CFile& CFile::operator=(CFile&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.m_fd;
        m_knownLength = other.m_knownLength;
        other.m_fd = -1;
    }
    return *this;
}

// Opens without blocking: a FIFO with no writer (or no reader) would wait forever. On a
// regular file O_NONBLOCK changes nothing, so it stays; on anything else it is cleared again.
std::optional<CFile> CFile::Open(const std::string& path, int flags, bool regularOnly) {
    CFile file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666));
    // A file to create is whatever the user named; a pipe among them clears O_NONBLOCK at
    // its first full write (WriteAll), so a regular file costs no further call here.
    if (!regularOnly) return file.IsOpen() ? std::optional<CFile>(std::move(file)) : std::nullopt;
    struct stat st {};
    if (!file.IsOpen() || ::fstat(file.m_fd, &st) != 0) return std::nullopt;
    if (S_ISREG(st.st_mode)) {
        file.m_knownLength = static_cast<std::uint64_t>(st.st_size);
        return file;
    }
    return std::nullopt;
}

// Banks, palettes, raw and PCX files are read and updated only when they are regular files:
// a folder holds no file data, a pipe may never end, and a device is no picture to rewrite.
std::optional<CFile> CFile::OpenRead(const std::string& path) { return Open(path, O_RDONLY, true); }

std::optional<CFile> CFile::OpenUpdate(const std::string& path) { return Open(path, O_RDWR, true); }

std::optional<CFile> CFile::Create(const std::string& path) {
    return Open(path, O_WRONLY | O_CREAT | O_TRUNC, false);
}

std::optional<CFile> CFile::CreatePrivate() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec) return std::nullopt;
#ifdef O_TMPFILE
    if (CFile file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)); file.IsOpen()) return file;
#endif
    // A file system without unnamed files: a name of our own, removed as soon as it is open.
    std::string name = (folder / "zeltools-XXXXXX").string();
    CFile file(::mkostemp(name.data(), O_CLOEXEC));
    if (!file.IsOpen()) return std::nullopt;
    ::unlink(name.c_str());
    return file;
}

std::optional<std::uint64_t> CFile::Length() {
    if (m_knownLength) return m_knownLength;
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end < 0 || ::lseek(m_fd, 0, SEEK_SET) < 0) return std::nullopt;
    return static_cast<std::uint64_t>(end);
}

std::optional<CFile> CFile::Duplicate() const {
    const int fd = ::dup(m_fd);
    if (fd < 0) return std::nullopt;
    CFile copy(fd);
    copy.m_knownLength = m_knownLength;
    return copy;
}

std::optional<CFile::Stamp> CFile::CurrentStamp() const {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return std::nullopt;
    return Stamp{static_cast<std::uint64_t>(st.st_size),
                 static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
                 static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::size_t CFile::Read(std::span<std::uint8_t> buffer) {
    std::size_t got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(m_fd, buffer.data() + got, buffer.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

std::size_t CFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    std::size_t got = 0;
    while (got < buffer.size()) {
        const std::uint64_t at = offset + got;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) break;
        const ssize_t n = ::pread(m_fd, buffer.data() + got, buffer.size() - got, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return got;
}

bool CFile::WriteAll(std::span<const std::uint8_t> bytes) {
    m_knownLength.reset();
    std::size_t put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + put, bytes.size() - put);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            // A pipe or device opened without blocking is full: from now on, wait as a
            // plain write does.
            const int fl = ::fcntl(m_fd, F_GETFL);
            if (fl >= 0 && (fl & O_NONBLOCK) && ::fcntl(m_fd, F_SETFL, fl & ~O_NONBLOCK) == 0) continue;
        }
        if (n <= 0) return Failed(n < 0 ? errno : ENOSPC);
        put += static_cast<std::size_t>(n);
    }
    return true;
}

bool CFile::WriteAll(std::span<const std::span<const std::uint8_t>> pieces) {
    // One piece goes through the plain write, which the system takes a little faster.
    if (pieces.size() == 1) return WriteAll(pieces.front());
    m_knownLength.reset();
#ifdef IOV_MAX
    constexpr std::size_t kBatch = IOV_MAX < 1024 ? IOV_MAX : 1024;
#else
    constexpr std::size_t kBatch = 16;
#endif
    iovec iov[kBatch];
    for (std::size_t i = 0; i < pieces.size();) {
        const std::size_t n = std::min(kBatch, pieces.size() - i);
        std::size_t total = 0;
        for (std::size_t k = 0; k < n; ++k) {
            iov[k].iov_base = const_cast<std::uint8_t*>(pieces[i + k].data());
            iov[k].iov_len = pieces[i + k].size();
            total += pieces[i + k].size();
        }
        const ssize_t put = ::writev(m_fd, iov, static_cast<int>(n));
        if (put < 0 && errno == EINTR) continue;
        // A short write (a full disk, a pipe), or a pipe that would block: the rest of this
        // batch goes piece by piece through the plain write, which waits or fails as it must.
        std::size_t done = put > 0 ? static_cast<std::size_t>(put) : 0;
        if (done < total) {
            if (put < 0 && errno != EAGAIN) return Failed(errno);
            for (std::size_t k = 0; k < n; ++k) {
                const std::size_t size = pieces[i + k].size();
                if (done >= size) {
                    done -= size;
                    continue;
                }
                if (!WriteAll(pieces[i + k].subspan(done))) return false;
                done = 0;
            }
        }
        i += n;
    }
    return true;
}

bool CFile::Seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    return ::lseek(m_fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
}

bool CFile::SeekFromEnd(std::uint64_t back) {
    if (back > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    return ::lseek(m_fd, -static_cast<off_t>(back), SEEK_END) >= 0;
}

bool CFile::Sync() { return ::fsync(m_fd) == 0 || Failed(errno); }

bool CFile::Close() {
    if (m_fd < 0) return false;
    const int rc = ::close(m_fd);
    m_fd = -1;
    return rc == 0 || Failed(errno);
}

CReplaceFile::~CReplaceFile() {
    // An unnamed file goes with its last handle.
    if (!m_temp.empty()) ::unlink(m_temp.c_str());
    m_file.Close();
}

namespace {

// The file a name stands for once every symbolic link on the way is followed: a bank linked
// into a game's data folder is replaced where it lies, and the link stays a link. A link
// whose target does not exist names the file to create. Nothing when the chain does not end.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& name) {
    std::filesystem::path path = name;
    // The system's own limit on links in one lookup (40 on Linux).
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::error_code ec;
        const std::filesystem::path to = std::filesystem::read_symlink(path, ec);
        if (ec) return std::nullopt;
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// A name `.NAME.zeltools-save-XXXXXX` in the target's folder that no file has yet, made by
// `make` (which fails with EEXIST for a name taken).
template <class Make>
std::optional<std::string> MarkedName(const std::filesystem::path& target, Make make) {
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, 'a');
        for (char& c : suffix) c = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        const std::string name = (target.parent_path() / ("." + target.filename().string() + kSaveMark + suffix)).string();
        if (make(name)) return name;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

// Whether a file's handle can be named through /proc (linkat of an O_TMPFILE file).
bool ProcFdNames() {
    static const bool named = ::access("/proc/self/fd", X_OK) == 0;
    return named;
}

// The stamp of the regular file a name stands for now (CFile::CurrentStamp's fields), from
// one stat; nothing where there is none.
CFile::Stamp StampOf(const struct stat& st) {
    return CFile::Stamp{static_cast<std::uint64_t>(st.st_size),
                        static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<std::uint64_t>(st.st_mtim.tv_nsec),
                        static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<CFile::Stamp> StampAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return StampOf(st);
}

}  // namespace

namespace {

// Removes the marked file `name` if it is a regular file that no writer holds (its writer
// keeps a lock on it for as long as it runs: a lock taken here means none does).
bool RemoveIfUnheld(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat held {}, named {};
    const bool unheld = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
                        ::lstat(name.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev;
    const bool removed = unheld && ::unlink(name.c_str()) == 0;
    ::close(fd);
    return removed;
}

// The one name an unnamed file takes for the instant between linkat and rename: known, so
// that the next save finds what a writer killed in that instant left without reading the
// folder.
std::string LinkName(const std::filesystem::path& target) {
    return (target.parent_path() / ("." + target.filename().string() + kSaveMark + "link")).string();
}

}  // namespace

std::size_t CReplaceFile::RemoveLeftSaves(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string prefix = "." + path.filename().string() + kSaveMark;
    const std::string folder = path.parent_path().empty() ? std::string(".") : path.parent_path().string();
    // The folder's names read as they are, compared by their first bytes: a folder of ten
    // thousand raw files costs a fraction of a millisecond, not a lookup of each.
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> found;
    while (const dirent* entry = ::readdir(dir))
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) found.push_back(folder + "/" + entry->d_name);
    ::closedir(dir);
    std::size_t removed = 0;
    for (const std::string& name : found)
        if (RemoveIfUnheld(name)) ++removed;
    return removed;
}

bool CReplaceFile::Open(const std::string& name) {
    const auto resolved = FollowLinks(name);
    if (!resolved) return false;
    const std::string target = resolved->string();
    m_target = target;
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        auto inPlace = CFile::Create(target);
        if (!inPlace) return false;
        m_file = std::move(*inPlace);
        return true;
    }
    const std::filesystem::path path(target);
    if (path.filename().empty()) return false;
    m_replaces = true;
    if (exists) {
        m_targetStamp = StampOf(st);
        m_targetMode = st.st_mode & 07777;
    }
    const std::string folder = path.parent_path().empty() ? std::string(".") : path.parent_path().string();
#ifdef O_TMPFILE
    if (ProcFdNames()) {
        if (!m_targetStamp) {
            // A new file: linked straight into its place at Commit, never under another name,
            // so it needs no lock; made with the mode a plain create gives.
            CFile unnamed(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
            if (unnamed.IsOpen()) {
                m_file = std::move(unnamed);
                return true;
            }
        } else {
            CFile unnamed(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
            if (unnamed.IsOpen() && ::flock(unnamed.Handle(), LOCK_EX) == 0) {
                m_file = std::move(unnamed);
                // What a writer killed between its linkat and its rename left.
                RemoveIfUnheld(LinkName(path));
                return true;
            }
        }
    }
#endif
    // No unnamed file here: one under a marked name, locked from the start, once those that
    // killed writers left are gone.
    RemoveLeftSaves(target);
    int fd = -1;
    const auto made = MarkedName(path, [&fd](const std::string& candidate) {
        fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        return fd >= 0;
    });
    if (!made) return (m_error = errno, false);
    m_temp = *made;
    m_file = CFile(fd);
    return ::flock(fd, LOCK_EX) == 0;
}

bool SyncFolder(const std::string& path) {
    // A file system that can't sync a folder (EINVAL) has nothing more to give; an I/O error
    // is a failure.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return true;
    const bool synced = ::fsync(dir) == 0 || errno == EINVAL || errno == EROFS;
    ::close(dir);
    return synced;
}

bool CReplaceFile::TargetAsOpened() {
    m_targetChanged = StampAt(m_target) != m_targetStamp;
    return !m_targetChanged;
}

bool CReplaceFile::Commit() {
    if (!m_replaces) return m_file.Close();
    // A new file gets the mode a plain create would give it (an unnamed one has it from the
    // start); a replaced one keeps its own.
    if (m_targetStamp || !m_temp.empty()) {
        mode_t mode = static_cast<mode_t>(m_targetMode);
        if (!m_targetStamp) {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            mode = 0666 & ~mask;
        }
        if (::fchmod(m_file.Handle(), mode) != 0) return (m_error = errno, false);
    }
    const bool sync = m_sync;
    if (sync && !m_file.Sync()) return false;
    bool placed = false;
    if (m_temp.empty() && !m_targetStamp) {
        // Where there was no target, the complete file is linked into its place at once: the
        // link fails where another file has come there meanwhile, which then stays.
        const std::string handle = "/proc/self/fd/" + std::to_string(m_file.Handle());
        if (::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            m_targetChanged = errno == EEXIST;
            m_error = errno;
            return false;
        }
        placed = true;
    } else if (m_temp.empty()) {
        // The complete file gets its name only now, and for the moment before the rename alone.
        const std::string handle = "/proc/self/fd/" + std::to_string(m_file.Handle());
        const auto link = [&handle](const std::string& candidate) {
            return ::linkat(AT_FDCWD, handle.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
        };
        // The known name, unless another writer of the same target holds it this instant.
        const std::string known = LinkName(std::filesystem::path(m_target));
        if (link(known)) {
            m_temp = known;
        } else {
            const auto named = MarkedName(std::filesystem::path(m_target), link);
            if (!named) return false;
            m_temp = *named;
        }
    }
    if (!placed && !TargetAsOpened()) return false;
    if (!placed && ::rename(m_temp.c_str(), m_target.c_str()) != 0) return (m_error = errno, false);
    m_temp.clear();
    // The rename made durable: the folder that holds the name synced too.
    if (sync && !SyncFolder(m_target)) return (m_error = errno, false);
    // The lock goes with the handle, after the rename: the name it had is gone by then. (The
    // sync above has told any error of the writing.)
    m_file.Close();
    return true;
}

std::string SystemWords(int code) {
    std::string words = std::strerror(code);
    // Its first letter small: the words follow a file's name and a colon.
    if (!words.empty() && words[0] >= 'A' && words[0] <= 'Z' && !(words.size() > 1 && words[1] >= 'A' && words[1] <= 'Z'))
        words[0] = static_cast<char>(words[0] - 'A' + 'a');
    return words;
}

std::string LastSystemError() { return SystemWords(errno); }

std::string CReplaceFile::Why() const {
    const int code = m_error ? m_error : m_file.FirstError();
    return code ? SystemWords(code) : std::string();
}

std::optional<CFileLock> CFileLock::Take(const std::string& path, const std::function<void()>& waiting, std::string& why) {
    const auto began = std::chrono::steady_clock::now();
    bool said = false;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            if (errno == ENOENT) return CFileLock(CFile::kClosed);
            why = std::strerror(errno);
            return std::nullopt;
        }
        // Waits in short steps, so that the wait can be said after a second.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                // A file system without locks: nothing to wait for.
                return CFileLock(fd);
            }
            if (!said && std::chrono::steady_clock::now() - began >= std::chrono::seconds(1)) {
                said = true;
                if (waiting) waiting();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Still the file the name stands for: else the writer before renamed a new one in.
        struct stat held {}, now {};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 && held.st_dev == now.st_dev && held.st_ino == now.st_ino)
            return CFileLock(fd);
        ::close(fd);
    }
}

CFileLock::~CFileLock() {
    if (m_fd != CFile::kClosed) ::close(m_fd);
}

// A replaced file keeps its permissions on POSIX, and a rename replaces it whatever they are.
bool SetReadOnly(const std::string&, bool) { return true; }

bool MayWrite(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace tool
