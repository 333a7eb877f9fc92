#include <filesystem>

#include "io/FileIo.h"
#include "io/Utf8Path.h"

namespace tool {

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(PathFromUtf8(path), ec);
}

bool PathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(PathFromUtf8(path), ec);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(PathFromUtf8(a), PathFromUtf8(b), ec);
}

std::optional<CFile::Stamp> StampOf(const std::string& path) {
    const auto file = CFile::OpenRead(path);
    return file ? file->CurrentStamp() : std::nullopt;
}

// Only a last component without an extension gains one: with "bin", "a/b" becomes "a/b.bin", while
// "a/b.txt" and "a/" come back unchanged.
std::string WithExtension(const std::string& path, const std::string& ext) {
    const std::filesystem::path name = PathFromUtf8(path).filename();
    return name.empty() || name.has_extension() ? path : path + "." + ext;
}

bool SetCurrentFolder(const std::string& path, std::string& why) {
    std::error_code ec;
    std::filesystem::current_path(PathFromUtf8(path), ec);
    if (ec) why = ec.message();
    return !ec;
}

std::string WhyNotReadable(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(PathFromUtf8(path), ec);
    if (status.type() == std::filesystem::file_type::not_found) return "file not found";
    if (status.type() == std::filesystem::file_type::directory) return "it is a folder";
    if (!ec && status.type() != std::filesystem::file_type::regular) return "it is not a regular file";
    if (CFile::OpenRead(path)) return {};
    return LastSystemError();
}

bool PlaceExportedFile(const std::string& path, std::span<const std::uint8_t> bytes, std::string* why) {
    CReplaceFile out;
    out.LeaveUnsynced();
    if (out.Open(path) && out.File().WriteAll(bytes) && out.Commit()) return true;
    if (why) *why = out.Why();
    return false;
}

bool RemoveFile(const std::string& path) {
    std::error_code ec;
    // The check keeps folders out, as remove would also delete an empty one.
    return IsRegularFile(path) && std::filesystem::remove(PathFromUtf8(path), ec);
}

}  // namespace tool
