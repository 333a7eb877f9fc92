#pragma once
// What the fuzz targets share: a scratch folder that is the current directory for the
// whole run, and a failure that stops the fuzzer with the reason.
#ifdef _WIN32
#include <process.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

namespace fuzz {

// The scratch folder of this run, empty once removed.
inline std::filesystem::path& ScratchFolder() {
    static std::filesystem::path folder;
    return folder;
}

// Removes the scratch folder and all the target wrote into it. Runs at exit, before a
// failure's abort, and from the replay driver's sanitizer death callback, so that no run
// leaves its files behind.
inline void RemoveScratchFolder() {
    std::filesystem::path& folder = ScratchFolder();
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(folder.parent_path(), ec);
    std::filesystem::remove_all(folder, ec);
    folder.clear();
}

inline void EnterScratchFolder() {
    static const bool entered = [] {
#ifdef _WIN32
        std::filesystem::path pattern = std::filesystem::temp_directory_path() /
                                        ("zelfuzz." + std::to_string(::_getpid()));
        std::error_code ec;
        if (!std::filesystem::create_directory(pattern, ec)) std::abort();
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "zelfuzz.XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
#endif
        ScratchFolder() = pattern;
        std::atexit(RemoveScratchFolder);
        std::filesystem::current_path(pattern);
        return true;
    }();
    (void)entered;
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    RemoveScratchFolder();
    std::abort();
}

inline void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

inline void WriteBytes(const std::string& name, std::span<const std::uint8_t> bytes) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzz
