#pragma once
// The program's arguments as UTF-8. On Windows main()'s argv is in the system's code page,
// which cannot hold every file name: the arguments are read again from the wide command line.
#include <string>
#include <vector>

namespace tool {

class CCommandLine {
public:
    CCommandLine(int argc, char** argv);
    int Argc() const { return static_cast<int>(m_args.size()); }
    char** Argv() { return m_argv.data(); }  // argv[Argc()] is a null pointer, as in main()

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};

}  // namespace tool
