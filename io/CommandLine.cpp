/*
 * Collects the arguments as owned strings, then builds a null-terminated pointer array over them.
 */
#include "io/CommandLine.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "io/Utf8Path.h"
#endif

namespace tool {

CCommandLine::CCommandLine(int argc, char** argv) {
#ifdef _WIN32
    int count = 0;
    if (LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i) m_args.push_back(Utf8FromPath(std::filesystem::path(wide[i])));
        ::LocalFree(wide);
    }
    // Text written to a console is UTF-8 too.
    ::SetConsoleOutputCP(CP_UTF8);
#endif
    if (m_args.empty())
        for (int i = 0; i < argc; ++i) m_args.emplace_back(argv[i]);
    // Pointers are taken only once m_args is complete, since a later push_back could move the
    // strings and leave them dangling.
    for (auto& a : m_args) m_argv.push_back(a.data());
    m_argv.push_back(nullptr);
}

}  // namespace tool
