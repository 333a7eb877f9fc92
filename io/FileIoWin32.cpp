// The file interface on Windows: CreateFileW with the UTF-8 name widened, every ReadFile and
// WriteFile count checked, 64-bit lengths and positions, FlushFileBuffers before a file
// replaces another, and MoveFileExW for the replacement.
#include "io/FileIo.h"
#include "platform/win32/Utf16.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <limits>
#include <random>
#include <vector>

#include "io/Utf8Path.h"

namespace tool {

namespace {

HANDLE H(CFile::Native n) { return reinterpret_cast<HANDLE>(n); }
CFile::Native N(HANDLE h) { return reinterpret_cast<CFile::Native>(h); }

std::wstring Wide(const std::string& name) { return PathFromUtf8(name).native(); }

// One ReadFile or WriteFile moves at most this much: its count is a DWORD.
constexpr std::size_t kMaxIo = 1u << 30;

}  // namespace

CFile::~CFile() {
    if (m_fd != kClosed) ::CloseHandle(H(m_fd));
}

CFile& CFile::operator=(CFile&& other) noexcept {
    if (this != &other) {
        if (m_fd != kClosed) ::CloseHandle(H(m_fd));
        m_fd = other.m_fd;
        m_knownLength = other.m_knownLength;
        other.m_fd = kClosed;
    }
    return *this;
}

// flags: GENERIC_READ / GENERIC_WRITE in the high bits, the creation disposition in the low.
std::optional<CFile> CFile::Open(const std::string& path, int flags, bool regularOnly) {
    const auto bits = static_cast<unsigned>(flags);
    const DWORD access = bits & ~0xFFu;
    const DWORD disposition = bits & 0xFFu;
    if (path.empty()) return std::nullopt;
    // A file we only read stays free for others to write and replace meanwhile (our reads
    // are short); one we write may still be read, but not written or replaced by another.
    const DWORD share = access == GENERIC_READ ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : FILE_SHARE_READ;
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), access, share, nullptr, disposition,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    CFile file(N(h));
    if (!regularOnly) return file;
    // A disk file, not a console, a device (NUL, COM1) or a pipe; a folder does not open here.
    LARGE_INTEGER size{};
    if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size) || size.QuadPart < 0) return std::nullopt;
    file.m_knownLength = static_cast<std::uint64_t>(size.QuadPart);
    return file;
}

std::optional<CFile> CFile::OpenRead(const std::string& path) {
    return Open(path, static_cast<int>(GENERIC_READ | OPEN_EXISTING), true);
}

std::optional<CFile> CFile::OpenUpdate(const std::string& path) {
    return Open(path, static_cast<int>(GENERIC_READ | GENERIC_WRITE | OPEN_EXISTING), true);
}

std::optional<CFile> CFile::Create(const std::string& path) {
    return Open(path, static_cast<int>(GENERIC_WRITE | CREATE_ALWAYS), false);
}

std::optional<CFile> CFile::CreatePrivate() {
    wchar_t folder[MAX_PATH + 1];
    const DWORD n = ::GetTempPathW(static_cast<DWORD>(std::size(folder)), folder);
    if (n == 0 || n > MAX_PATH) return std::nullopt;
    wchar_t name[MAX_PATH + 1];
    if (::GetTempFileNameW(folder, L"zel", 0, name) == 0) return std::nullopt;
    // Over the empty file the name was taken with; nobody else may open it, and it goes when
    // its last handle closes.
    const HANDLE h = ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        ::DeleteFileW(name);
        return std::nullopt;
    }
    return CFile(N(h));
}

std::optional<std::uint64_t> CFile::Length() {
    if (m_knownLength) return m_knownLength;
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(H(m_fd), &size) || size.QuadPart < 0) return std::nullopt;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<CFile> CFile::Duplicate() const {
    HANDLE copy = nullptr;
    if (!::DuplicateHandle(::GetCurrentProcess(), H(m_fd), ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return std::nullopt;
    CFile file(reinterpret_cast<Native>(copy));
    file.m_knownLength = m_knownLength;
    return file;
}

std::optional<CFile::Stamp> CFile::CurrentStamp() const {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(H(m_fd), &info)) return std::nullopt;
    return Stamp{(std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow,
                 (std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime,
                 info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::size_t CFile::Read(std::span<std::uint8_t> buffer) {
    std::size_t got = 0;
    while (got < buffer.size()) {
        const auto ask = static_cast<DWORD>(std::min(buffer.size() - got, kMaxIo));
        DWORD n = 0;
        if (!::ReadFile(H(m_fd), buffer.data() + got, ask, &n, nullptr) || n == 0) break;
        got += n;
    }
    return got;
}

std::size_t CFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> buffer) {
    // A read at an offset moves a synchronous handle's position: it is put back afterwards.
    LARGE_INTEGER zero{}, position{};
    if (!::SetFilePointerEx(H(m_fd), zero, &position, FILE_CURRENT)) return 0;
    std::size_t got = 0;
    while (got < buffer.size()) {
        const std::uint64_t at = offset + got;
        if (at > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) break;
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(at);
        where.OffsetHigh = static_cast<DWORD>(at >> 32);
        const auto ask = static_cast<DWORD>(std::min(buffer.size() - got, kMaxIo));
        DWORD n = 0;
        if (!::ReadFile(H(m_fd), buffer.data() + got, ask, &n, &where) || n == 0) break;
        got += n;
    }
    ::SetFilePointerEx(H(m_fd), position, nullptr, FILE_BEGIN);
    return got;
}

bool CFile::WriteAll(std::span<const std::uint8_t> bytes) {
    m_knownLength.reset();
    std::size_t put = 0;
    while (put < bytes.size()) {
        const auto ask = static_cast<DWORD>(std::min(bytes.size() - put, kMaxIo));
        DWORD n = 0;
        if (!::WriteFile(H(m_fd), bytes.data() + put, ask, &n, nullptr) || n == 0)
            return Failed(n == 0 && ::GetLastError() == ERROR_SUCCESS ? static_cast<int>(ERROR_DISK_FULL) : static_cast<int>(::GetLastError()));
        put += n;
    }
    return true;
}

bool CFile::WriteAll(std::span<const std::span<const std::uint8_t>> pieces) {
    if (pieces.size() == 1) return WriteAll(pieces.front());
    // Windows gathers only page-aligned pieces into one write: small pieces are collected
    // into a buffer first, large ones go straight through.
    constexpr std::size_t kGather = 256 * 1024;
    std::vector<std::uint8_t> buffer;
    buffer.reserve(kGather);
    for (const auto piece : pieces) {
        if (buffer.size() + piece.size() > kGather) {
            if (!WriteAll(std::span<const std::uint8_t>(buffer))) return false;
            buffer.clear();
        }
        if (piece.size() >= kGather) {
            if (!WriteAll(piece)) return false;
        } else {
            buffer.insert(buffer.end(), piece.begin(), piece.end());
        }
    }
    return buffer.empty() || WriteAll(std::span<const std::uint8_t>(buffer));
}

bool CFile::Seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) return false;
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(H(m_fd), to, nullptr, FILE_BEGIN) != 0;
}

bool CFile::SeekFromEnd(std::uint64_t back) {
    if (back > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) return false;
    LARGE_INTEGER to{};
    to.QuadPart = -static_cast<LONGLONG>(back);
    return ::SetFilePointerEx(H(m_fd), to, nullptr, FILE_END) != 0;
}

bool CFile::Sync() { return ::FlushFileBuffers(H(m_fd)) != 0 || Failed(static_cast<int>(::GetLastError())); }

bool CFile::Close() {
    if (m_fd == kClosed) return false;
    const BOOL ok = ::CloseHandle(H(m_fd));
    m_fd = kClosed;
    return ok != 0 || Failed(static_cast<int>(::GetLastError()));
}

CReplaceFile::~CReplaceFile() {
    if (!m_temp.empty()) {
        m_file.Close();
        ::DeleteFileW(Wide(m_temp).c_str());
    }
}

namespace {

// Whether the name stands for something that exists and is not a disk file (NUL, a pipe).
bool IsExistingDevice(const std::string& name) {
    const HANDLE h = ::CreateFileW(Wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const DWORD type = ::GetFileType(h);
    ::CloseHandle(h);
    return type != FILE_TYPE_DISK;
}

}  // namespace

bool CReplaceFile::Open(const std::string& name) {
    m_target = name;
    if (IsExistingDevice(name)) {
        auto inPlace = CFile::Create(name);
        if (!inPlace) return false;
        m_file = std::move(*inPlace);
        return true;
    }
    const std::filesystem::path path = PathFromUtf8(name);
    if (path.filename().empty()) return false;
    m_targetStamp = StampOf(name);
    RemoveLeftSaves(name);
    // A new file beside the target, under a name no other file has (CREATE_NEW makes sure),
    // opened without sharing: while this writer runs, nobody else can delete it.
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[8];
        for (int i = 0; i < 6; ++i) suffix[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[random() % 36];
        suffix[6] = '\0';
        const std::filesystem::path temp =
            path.parent_path() / (L"." + path.filename().native() + PathFromUtf8(std::string(kSaveMark) + suffix).native());
        const HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            m_temp = Utf8FromPath(temp);
            m_replaces = true;
            m_file = CFile(N(h));
            return true;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS) return (m_error = static_cast<int>(::GetLastError()), false);
    }
    return false;
}

std::size_t CReplaceFile::RemoveLeftSaves(const std::string& target) {
    const std::filesystem::path path = PathFromUtf8(target);
    const std::wstring prefix = L"." + path.filename().native() + PathFromUtf8(kSaveMark).native();
    const std::filesystem::path folder = path.parent_path().empty() ? std::filesystem::path(L".") : path.parent_path();
    std::error_code ec;
    std::size_t removed = 0;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().native().rfind(prefix, 0) != 0) continue;
        // Its writer holds it without sharing: a file that can be deleted is one nobody holds.
        if (::DeleteFileW(it->path().c_str())) ++removed;
    }
    return removed;
}

std::string LastSystemError() { return SystemWords(static_cast<int>(::GetLastError())); }

std::string CReplaceFile::Why() const {
    const int code = m_error ? m_error : m_file.FirstError();
    return code ? SystemWords(code) : std::string();
}

std::string SystemWords(int errorCode) {
    const auto code = static_cast<DWORD>(errorCode);
    wchar_t* text = nullptr;
    const DWORD n = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring wide = n > 0 && text ? std::wstring(text, n) : std::wstring();
    if (text) ::LocalFree(text);
    // Without its line end and closing full stop, its first letter small: the words follow a
    // file's name and a colon.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.')) wide.pop_back();
    if (wide.empty()) return "system error " + std::to_string(code);
    if (wide[0] >= L'A' && wide[0] <= L'Z' && !(wide.size() > 1 && wide[1] >= L'A' && wide[1] <= L'Z')) wide[0] = static_cast<wchar_t>(wide[0] - L'A' + L'a');
    return platform::win32::Narrow(wide);
}

bool SyncFolder(const std::string&) { return true; }

bool CReplaceFile::TargetAsOpened() {
    m_targetChanged = StampOf(m_target) != m_targetStamp;
    return !m_targetChanged;
}

bool CReplaceFile::Commit() {
    if (m_temp.empty()) return m_file.Close();
    const bool sync = m_sync;
    if ((sync && !m_file.Sync()) || !m_file.Close()) return false;
    // Fails, and replaces nothing, when the target is held open by another program or is
    // read-only; the destructor then removes the new file.
    if (!TargetAsOpened()) return false;
    if (!::MoveFileExW(Wide(m_temp).c_str(), Wide(m_target).c_str(), MOVEFILE_REPLACE_EXISTING | (sync ? MOVEFILE_WRITE_THROUGH : 0)))
        return (m_error = static_cast<int>(::GetLastError()), false);
    m_temp.clear();
    return true;
}

// On Windows a handle held on the file would keep the writer's own rename from replacing
// it, so the lock is a named mutex of the session, named for the file's full path (folded
// to one case, as the file system folds it): every writer of one file waits on the same.
std::optional<CFileLock> CFileLock::Take(const std::string& path, const std::function<void()>& waiting, std::string& why) {
    std::wstring full(32768, L'\0');
    const DWORD n = ::GetFullPathNameW(Wide(path).c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size()) {
        why = "cannot be named in full (system error " + std::to_string(::GetLastError()) + ")";
        return std::nullopt;
    }
    full.resize(n);
    ::CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    // FNV-1a over the name's UTF-16 units: a mutex's name is shorter than a path may be.
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : full) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    wchar_t name[64];
    ::swprintf(name, 64, L"Local\\zeltools-writer-%016llx", static_cast<unsigned long long>(hash));
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
    if (!mutex) {
        why = "cannot be locked (system error " + std::to_string(::GetLastError()) + ")";
        return std::nullopt;
    }
    DWORD waited = ::WaitForSingleObject(mutex, 1000);
    if (waited == WAIT_TIMEOUT) {
        if (waiting) waiting();
        waited = ::WaitForSingleObject(mutex, INFINITE);
    }
    // A writer that ended without letting go (killed) leaves it abandoned: ours now.
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        ::CloseHandle(mutex);
        why = "cannot be locked (system error " + std::to_string(::GetLastError()) + ")";
        return std::nullopt;
    }
    return CFileLock(reinterpret_cast<CFile::Native>(mutex));
}

CFileLock::~CFileLock() {
    if (m_fd == CFile::kClosed) return;
    const HANDLE mutex = reinterpret_cast<HANDLE>(m_fd);
    ::ReleaseMutex(mutex);
    ::CloseHandle(mutex);
}

bool SetReadOnly(const std::string& path, bool readOnly) {
    const std::wstring name = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    const DWORD now = readOnly ? attributes | FILE_ATTRIBUTE_READONLY : attributes & ~DWORD{FILE_ATTRIBUTE_READONLY};
    return now == attributes || ::SetFileAttributesW(name.c_str(), now);
}

bool MayWrite(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(PathFromUtf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

}  // namespace tool
