// zeltool as a user runs it: the real program, its exit status and what it prints.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "testing/TestSupport.h"
#include "picture/ColourRules.h"
#include "picture/Png.h"
#include "picture/PaletteEdit.h"
#include "picture/PaletteFormats.h"
#include "io/Utf8Path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts the command-line program as a child process for each call and compares its exit status,
// its two output streams and the files it leaves with exact expectations. A test writes its inputs
// into the current folder and calls Zeltool, which puts the program's path in front of the
// arguments and hands them to the Spawn of the platform. Spawn sends the child's streams to files,
// waits for its end and returns a status, after which Slurp reads those files back into a Result.
// Calls therefore run one after another, and the next one overwrites the captured output of the
// last. The ZeltoolRun fixture gives each test a bank of three 2 x 2 images, whose indices the
// expected numbers rest on.
extern char** environ;
#endif

namespace {

using namespace testing_support;

// What one run left behind. The status starts at -1, which is also what Spawn returns when the
// child could not be started, so such a run can't pass for an exit with 0, 1 or 2.
struct Result {
    int status = -1;
    std::string out, err;
};

// Reads a whole file in text mode, so on Windows a line end of two characters comes back as the
// single \n that the expected strings use. A file that can't be opened gives an empty string, the
// same as an empty file.
std::string Slurp(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

#ifdef _WIN32
// One argument as the C runtime's command-line parser reads it back: quoted, with the
// backslashes before a quote (and before the closing quote) doubled.
std::wstring Quoted(const std::wstring& arg) {
    // Backslashes are held back as a count until the character after them is known, since only a
    // following quote changes how many must be written. For example a\"b has one backslash before
    // its quote: 2 * 1 + 1 = 3 are written, then the quote. In a\b the one backslash is written as
    // it is.
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

// Opens a file under a handle that a child may inherit: the TRUE in the security attributes allows
// it, and it works together with the TRUE for inheritance that Spawn passes to CreateProcessW. On
// failure it returns INVALID_HANDLE_VALUE rather than null, which is what Spawn tests before
// closing.
HANDLE Inheritable(const std::string& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    return ::CreateFileW(tool::PathFromUtf8(path).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Windows takes a single command line instead of an argument list, so the arguments are quoted one
// by one and joined with spaces, and the child splits them again. The result is the child's exit
// code, or -1 when the process did not start or its code could not be read.
int Spawn(const std::vector<std::string>& args, const std::string& stdoutPath) {
    std::wstring commandLine;
    for (const auto& a : args) commandLine += (commandLine.empty() ? L"" : L" ") + Quoted(tool::PathFromUtf8(a).native());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Without this flag the three handles set below would be ignored and the child would not write
    // into the files that are read back afterwards.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = Inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    si.hStdOutput = Inheritable(stdoutPath, GENERIC_WRITE, CREATE_ALWAYS);
    si.hStdError = Inheritable(".err", GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION pi{};
    int status = -1;
    // CreateProcessW may write into the command line it is given, so it gets the string's own
    // writable buffer and not a constant one. The program name is passed as null, which makes the
    // first quoted word of the line the program to run.
    if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(pi.hProcess, &code)) status = static_cast<int>(code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    // The parent's own copies are closed whether or not the child started. A handle left open
    // would outlive the call, and on Windows an open handle can keep the file from being deleted
    // or replaced later.
    for (HANDLE h : {si.hStdInput, si.hStdOutput, si.hStdError})
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    return status;
}
#else
// Takes the arguments by value because posix_spawn wants pointers to writable characters. The
// pointers collected in argv point into these strings, so args must not be changed or resized
// until the call is done. At least one argument is needed: the first is the path of the program,
// used as it stands without a search through PATH.
int Spawn(std::vector<std::string> args, const std::string& stdoutPath) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    // The null pointer marks the end of the list, as there is no count passed along with it.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The redirections are only recorded here and take place in the child, so the test's own
    // standard streams stay as they are. Input comes from /dev/null, so a read from it meets the
    // end at once instead of waiting for a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // O_TRUNC clears what an earlier run left. Without it, a shorter output would keep the tail of
    // a longer one before it and the exact comparisons would fail.
    posix_spawn_file_actions_addopen(&actions, 1, stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, ".err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int result = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit status, so it is reported as 128 plus the signal's
        // number, as shells do. A segmentation fault, signal 11 on Linux, gives 139, which can't
        // be taken for the 0, 1 or 2 that the tests expect.
        result = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    return result;
}
#endif

// Runs zeltool with the arguments in the current folder; stdout goes to `stdoutPath`.
Result Zeltool(std::vector<std::string> args, const std::string& stdoutPath = ".out") {
    // The list is a copy, so the caller's arguments stay without the program path, and tests can
    // still use args[0] as the command's name in their messages.
    args.insert(args.begin(), ZELTOOL_PATH);
    Result r;
    r.status = Spawn(args, stdoutPath);
    // Output is read back only from the default file. With /dev/full as the target, reading would
    // yield zero bytes without end, so r.out stays empty there.
    if (stdoutPath == ".out") r.out = Slurp(".out");
    r.err = Slurp(".err");
    return r;
}

// Sets up the bank anew for each test, so a test may overwrite or damage bank.zel without touching
// the next one. The dir member is built before SetUp runs, so the folder exists when the bank is
// written.
struct ZeltoolRun : ::testing::Test {
    TempDir dir;
    // Pixels are listed row by row: image 0 has 1, 0 in its upper row and 2, 0 in its lower one.
    // Many expectations rest on these values: the bank uses indices 1 and 2 once each, 3 twice,
    // and image 1 is nothing but index 0. Changing one of them changes the messages of recolour
    // and the order that sort gives by use.
    std::vector<Bytes> images{{1, 0, 2, 0}, {0, 0, 0, 0}, {0, 3, 3, 0}};
    void SetUp() override { WriteFile("bank.zel", MakeBank(2, 2, images)); }
};

// Bank names with letters beyond ASCII reach the file system as they are, on every system
// (a series' base name keeps to the series rules).
TEST_F(ZeltoolRun, NamesBeyondAsciiRoundTrip) {
    const std::string bank = "Drachen-\xC3\x84\xE2\x82\xAC.zel";  // "Drachen-Ä€.zel" in UTF-8
    WriteFile(tool::PathFromUtf8(bank), ReadFile("bank.zel"));
    auto r = Zeltool({"split", bank, "--base", "d"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile("d2.raw"), images[2]);
    // A raw file holds just the four pixel bytes and no dimensions, so merge has to be told width
    // and height. The range starts at 0 when --from is left out, so --to 2 takes d0.raw, d1.raw
    // and d2.raw.
    r = Zeltool({"merge", "\xC3\x9C.zel", "--base", "d", "--to", "2", "--width", "2", "--height", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Comparing whole files shows more than equal pixels: merging the split images again gives the
    // same header, table and records as the bank they came from.
    EXPECT_EQ(ReadFile(tool::PathFromUtf8("\xC3\x9C.zel")), ReadFile("bank.zel"));
    r = Zeltool({"info", "\xC3\x9C.zel"});
    EXPECT_EQ(r.out, "3 images (2 x 2)\n0.raw ... 2.raw\n");
}

// Follows one bank through info, split and merge and checks the file at the end against the first.
// A series' file name is the base followed by the image's index, so an empty base gives 0.raw and
// the base s gives s0.raw. The separate base keeps the files split writes apart from the names
// info merely lists.
TEST_F(ZeltoolRun, InfoSplitAndMergeBack) {
    // The range split would dump by default.
    auto r = Zeltool({"info", "bank.zel"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "3 images (2 x 2)\n0.raw ... 2.raw\n");

    r = Zeltool({"split", "bank.zel", "--base", "s"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 images (2 x 2)\ns0.raw ... s2.raw\n3 raw files from 3 dumped.\n");
    EXPECT_EQ(ReadFile("s2.raw"), images[2]);

    r = Zeltool({"merge", "again.zel", "--base", "s", "--to", "2", "--width", "2", "--height", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "s0.raw ... s2.raw\n3 raw files from 3 packed.\n");
    EXPECT_EQ(ReadFile("again.zel"), ReadFile("bank.zel"));
}

// A raw file that can't be written is named once with the system's cause, after the
// dialog's count; the others are written.
TEST_F(ZeltoolRun, ASplitSaysWhyAFileCouldNotBeWritten) {
    // A folder that already has the file's name makes the write fail on each platform, and even
    // for a user whom file permissions would not stop. Only the middle file is blocked, so the
    // check on f2.raw below shows that the split went on after the failure.
    std::filesystem::create_directory("f1.raw");
    const auto r = Zeltool({"split", "bank.zel", "--base", "f"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "3 images (2 x 2)\nf0.raw ... f2.raw\n2 raw files from 3 dumped.\n");
#ifdef _WIN32
    // On Windows just the beginning is compared, because the cause that follows may be worded
    // differently there. rfind with position 0 can match only at the start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(r.err.rfind("zeltool: f1.raw: ", 0), 0u) << r.err;
#else
    EXPECT_EQ(r.err, "zeltool: f1.raw: is a directory\n");
#endif
    EXPECT_EQ(ReadFile("f2.raw"), images[2]);
    EXPECT_TRUE(std::filesystem::is_directory("f1.raw"));
}

// A bank of no images says so, dumps none, and names no range of four billion files.
TEST_F(ZeltoolRun, ABankOfNoImagesHasNothingToDump) {
    // With no images there is no last index: count - 1 in unsigned 32-bit arithmetic would wrap
    // from 0 to 4,294,967,295. The expected output therefore has a sentence where the range of
    // file names stands otherwise.
    WriteFile("empty.zel", MakeBank(2, 2, {}));
    auto r = Zeltool({"info", "empty.zel"});
    EXPECT_EQ(r.out, "0 images (2 x 2)\nNo images to dump\n");
    r = Zeltool({"split", "empty.zel", "--base", "q"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "0 images (2 x 2)\nNo images to dump\n");
    EXPECT_EQ(r.err, "zeltool: empty.zel: the bank has no images: nothing to dump\n");
    EXPECT_FALSE(Exists("q0.raw"));
}

// A palette tint's own check refuses is named with what it is and what tint takes, and how
// to convert one of 256 colours.
TEST_F(ZeltoolRun, TintSaysWhichPalettesItTakes) {
    // The picture has to exist, so that the palette is the one thing tint can object to. Its zero
    // bytes are compared again after the loop to show that none of the refused palettes was
    // written into it.
    WriteFile("p0.pcx", Bytes(2048, 0));
    // Three ways to fail: a known format with too few colours, a known format with the right 256
    // colours, and no palette at all. Only the second can be turned into what tint takes without
    // inventing colours, so only its message ends with the command that converts it.
    const struct {
        std::string file, text, hint;
    } cases[] = {
        {"two.pal", "JASC-PAL\n0100\n2\n1 2 3\n4 5 6\n", "two.pal: a JASC-PAL palette of 2 colours; tint writes a RIFF palette of 256 colours"},
        {"all.gpl", "GIMP Palette\n" + [] {
             std::string lines;
             // Exactly 256 lines are needed here, since the advice to convert is expected for a
             // palette of that size and the one of 2 colours above gets none.
             for (int i = 0; i < 256; ++i) lines += "1 2 3\n";
             return lines;
         }(),
         "all.gpl: a GIMP palette of 256 colours; tint writes a RIFF palette of 256 colours: zeltool palette all.gpl OUT.pal "
         "--format riff makes one"},
        {"junk.pal", "not one", "junk.pal: not a palette zeltool reads; tint writes a RIFF palette of 256 colours"},
    };
    for (const auto& c : cases) {
        WriteFile(c.file, Bytes(c.text.begin(), c.text.end()));
        const auto r = Zeltool({"tint", c.file, "--base", "p"});
        EXPECT_EQ(r.status, 1) << c.file;
        EXPECT_NE(r.out.find("\np0.pcx ... p0.pcx\n"), std::string::npos) << "the dialog's lines as they are: " << r.out;
        EXPECT_EQ(r.err, "Invalid data\nzeltool: " + c.hint + "\n") << c.file;
    }
    EXPECT_EQ(ReadFile("p0.pcx"), Bytes(2048, 0));
}

// --compression names how hard the files are deflated; every one gives the same indices, and
// a word it doesn't know is a usage error.
TEST_F(ZeltoolRun, ExportCompressesAsAsked) {
    std::map<std::string, std::size_t> sizes;
    for (const std::string word : {"none", "fast", "default", "best"}) {
        // The range ends at 0, so a single file c0.png is written and replaced on each pass. The
        // count is then one, which also checks the singular wording of the line expected below.
        const auto r = Zeltool({"export", "bank.zel", "--base", "c", "--to", "0", "--compression", word});
        ASSERT_EQ(r.status, 0) << word << ": " << r.err;
        EXPECT_NE(r.out.find("\n1 png file from 1 exported.\n"), std::string::npos) << r.out;
        const Bytes png = ReadFile("c0.png");
        sizes[word] = png.size();
        picture::IndexedImage image;
        std::string error;
        // The files differ in their bytes from one level to the next, so the test decodes each one
        // and compares the indices. ASSERT stops the test here because an image that was not read
        // has no pixels worth comparing.
        ASSERT_TRUE(picture::ReadIndexedPng(png, nullptr, {}, image, error)) << error;
        EXPECT_EQ(image.pixels, images[0]) << word;
    }
    // Only these two sizes are compared. For a picture of four pixels the deflating levels may
    // well come out at the same length, so an order among fast, default and best can't be relied
    // on.
    EXPECT_GT(sizes["none"], sizes["default"]);
    const auto r = Zeltool({"export", "bank.zel", "--base", "c", "--compression", "max"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zeltool: --compression max: say default, fast, best or none.\n");
}

// A file that can't be read is named with the real cause: missing, a folder, or what the
// system says.
TEST_F(ZeltoolRun, UnreadableFilesSayWhy) {
    // A folder under the expected file name is a read failure that can be produced on each system
    // without changing permissions. The second one is named d0.png because import with the base d
    // starts its series at index 0.
    std::filesystem::create_directory("dir.zel");
    std::filesystem::create_directory("d0.png");
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"recolour", "nope.zel", "--from", "p.pal", "--to", "p.pal"}, "zeltool: nope.zel: file not found\n"},
        {{"recolour", "dir.zel", "--from", "p.pal", "--to", "p.pal"}, "zeltool: dir.zel: it is a folder\n"},
        {{"info", "dir.zel"}, "zeltool: dir.zel: cannot be read: it is a folder\n"},
        {{"palette", "dir.zel"}, "zeltool: dir.zel: cannot be read: it is a folder\n"},
        {{"import", "o.zel", "--base", "d"}, "zeltool: d0.png: cannot be read: it is a folder\n"},
    };
    WriteFile("p.pal", testing_support::MakePalette());
    for (const auto& c : cases) {
        const auto r = Zeltool(c.args);
        // The status only has to be other than 0, as these are different commands; the message is
        // what is compared exactly. Each case has at least two arguments, which the use of args[1]
        // in the failure text below depends on.
        EXPECT_NE(r.status, 0) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args[1];
    }
}

// A bank the check passes may still hold broken images: info names them in runs with their
// reason and exits 1, and split says why it skipped them.
TEST_F(ZeltoolRun, InfoChecksEveryImageAfterTheBankCheck) {
    Bytes bank = ReadFile("bank.zel");
    // The header takes 12 bytes and each table entry 4, so image 1's entry starts at 12 + 4 * 1 =
    // 16. Changing its low byte alone moves the image's offset to 240 or more, while the header
    // and the entries of images 0 and 2 stay right, so the bank as a whole is still accepted.
    bank[12 + 4 * 1] = 0xF0;  // image 1's table entry points far past the end
    WriteFile("entry.zel", bank);
    auto r = Zeltool({"info", "entry.zel"});
    EXPECT_EQ(r.status, 1);
    // The first line is the one a sound bank gets, which shows that the bank check passed and that
    // the fault was found later, when the images were looked at one by one.
    EXPECT_EQ(r.out.rfind("3 images (2 x 2)\nimage 1", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\n0.raw ... 2.raw\n"), std::string::npos) << r.out;
    r = Zeltool({"split", "entry.zel", "--base", "e"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("2 raw files from 3 dumped."), std::string::npos) << r.out;
    EXPECT_EQ(r.err.rfind("zeltool: entry.zel: image 1", 0), 0u) << r.err;
    // The sound bank is run as a counter-check: status 1 above must come from the damaged entry
    // and not from looking at each image.
    r = Zeltool({"info", "bank.zel"});
    EXPECT_EQ(r.status, 0) << r.out;
}

// A count that claims more images than its table can hold: the table ends where the first
// records begin, so repair keeps exactly the bank's images, with or without --blank, and no
// image made of another's bytes.
TEST_F(ZeltoolRun, RepairFindsTheTablesRealEnd) {
    std::vector<Bytes> twenty;
    // Each image is filled with its own number, so no two are alike, and a record taken from the
    // wrong place would show up in the comparison of the repaired bank.
    for (std::uint8_t v = 1; v <= 20; ++v) twenty.push_back(Bytes{v, v, 0, v});
    Bytes bank = MakeBank(2, 2, twenty);
    // Bytes 8 to 11 hold the image count. All ones make it 4,294,967,295, while the table really
    // has twenty entries: it starts at byte 12 and the first record at byte 92, and (92 - 12) / 4
    // = 20.
    bank[8] = bank[9] = bank[10] = bank[11] = 0xFF;
    WriteFile("claims.zel", bank);
    for (const bool blank : {false, true}) {
        std::vector<std::string> args = {"repair", "claims.zel", "out.zel"};
        if (blank) args.push_back("--blank");
        const auto r = Zeltool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadFile("out.zel"), MakeBank(2, 2, twenty)) << blank;
        // Even with --blank the number of blanks is 0. Images beyond the table's real end have no
        // place in it that could be kept, so they are left out instead of being filled in by the
        // billions.
        EXPECT_EQ(r.out, std::string("20 images of 4,294,967,295 kept") + (blank ? ", 0 blank in their places" : "") +
                             "; repaired bank written to out.zel.\n");
        EXPECT_EQ(r.err, "zeltool: images 20 \u2026 4,294,967,294 left out: the count says 4,294,967,295 images, but image records "
                         "begin at byte 92: the table holds 20\n");
    }
    const auto r = Zeltool({"info", "claims.zel"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("the table holds 20"), std::string::npos) << r.out;
}

// 768 bytes of values up to 63 are read as 6-bit VGA, saying how to read them as a colour
// table instead; --palette-format names the format, anywhere on the line, for every palette read.
TEST_F(ZeltoolRun, PaletteFormatNamesWhatContentCannotTell) {
    // 256 colours of three bytes make 768, a size that is right for both readings. The values run
    // from 0 to 59 and so stay below 64, which leaves nothing in the content to tell 6-bit values
    // from dark 8-bit ones.
    Bytes dark(768);
    for (std::size_t i = 0; i < dark.size(); ++i) dark[i] = static_cast<std::uint8_t>(i % 60);
    WriteFile("dark.act", dark);
    auto r = Zeltool({"palette", "dark.act", "vga.hex", "--format", "hex"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "zeltool: dark.act: no value is above 63: read as 6-bit VGA values, scaled to 8 bits (--palette-format act "
                     "takes them as 8-bit values)\n");
    // Returns the first 14 characters, which are two lines of six hex digits and a line end, so
    // the first two colours. The minimum keeps the end of the copy inside a file that is shorter
    // than that.
    const auto opening = [](const char* name) {
        const Bytes b = ReadFile(name);
        return std::string(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(14, b.size())));
    };
    // The file's first values are 0, 1, 2 and 3, 4, 5. Scaled from 6 to 8 bits, 1 becomes 04 and 5
    // becomes 14 in hex, which is 20. Taken as 8-bit values, as in the loop below, the same bytes
    // stay 00 01 02 and 03 04 05.
    EXPECT_EQ(opening("vga.hex"), "000408\n0c1014\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"palette", "dark.act", "act.hex", "--format", "hex", "--palette-format", "act"},
                                                 {"--palette-format", "act", "palette", "dark.act", "act.hex", "--format", "hex"}}) {
        // Both passes write the same name. If the file of the first were left in place, a second
        // run that wrote nothing would still find the right colours.
        std::filesystem::remove("act.hex");
        r = Zeltool(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(opening("act.hex"), "000102\n030405\n");
    }
    WriteFile("p.pal", MakePalette());
    // The file is a RIFF palette, so the named format contradicts its content. The option wins
    // over what the content says: the file is refused instead of being read as what it is.
    r = Zeltool({"export", "bank.zel", "--palette", "p.pal", "--palette-format", "vga"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zeltool: p.pal: not a 6-bit VGA palette\n");
    r = Zeltool({"palette", "dark.act", "--palette-format", "bmp"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "zeltool: --palette-format bmp: say riff, jasc, gpl, act, vga, txt, hex, png or pcx.\n");
}

// Checks that -C changes the folder before file names are resolved, and that it may stand before
// or after the command. The palette and the pictures exist only in art, so the runs could not find
// them if the option had no effect.
TEST_F(ZeltoolRun, TintAndWorkingFolder) {
    std::filesystem::create_directory("art");
    WriteFile("art/p.pal", MakePalette());
    // The 256 colours take the last 768 bytes of a PCX file, so in a file of 800 they begin at
    // byte 800 - 768 = 32. The red of entry 1 is then at 32 + 3 * 1, the byte looked at below.
    WriteFile("art/t0.pcx", Bytes(800, 0));
    auto r = Zeltool({"-C", "art", "tint", "p.pal", "--base", "t", "--to", "1"});
    EXPECT_EQ(r.status, 1) << "t1.pcx is missing: the operation fell short";
    EXPECT_EQ(r.out, "256 colors\nt0.pcx ... t1.pcx\nPalette changed in 1 pcx files from 2\n");
    EXPECT_EQ(ReadFile("art/t0.pcx")[32 + 3], 1) << "entry 1's red";
    // Without --to the range is t0.pcx alone. The missing t1.pcx is no longer asked for, so the
    // same work that ended with status 1 above now ends with 0.
    r = Zeltool({"tint", "p.pal", "-C", "art", "--base", "t"});
    EXPECT_EQ(r.status, 0) << r.err;
    r = Zeltool({"-C", "nowhere", "info", "bank.zel"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("nowhere"), std::string::npos);
}

// A refused value names what it belongs to, then the dialog's words.
TEST_F(ZeltoolRun, RefusedValuesStopBeforeDo) {
    WriteFile("p.pal", MakePalette());
    struct Case { std::vector<std::string> args; std::string message; };
    // The upper bounds come from different places. For an existing bank of three images it is the
    // last index, 2, so the bank must have been opened before the value was refused. For tint it
    // is the fixed 999. A range that runs backwards and a bound that is no number are refused
    // without the bank, which is why some cases name a file that isn't there.
    const Case cases[] = {
        {{"split", "bank.zel", "--to", "25"}, "--to 25: Please enter an integer between 0 and 2.\n"},
        {{"split", "bank.zel", "--from", "x1"}, "--from x1: Please enter a positive integer.\n"},
        {{"split", "bank.zel", "--base", "abcde"}, "--base abcde: Please enter no more than 4 characters.\n"},
        {{"merge", "o.zel", "--width", "-1", "--height", "2"}, "--width -1: Please enter a positive integer.\n"},
        {{"tint", "p.pal", "--to", "1000"}, "--to 1000: Please enter an integer between 0 and 999.\n"},
        {{"export", "bank.zel", "--sheet", "s.png", "--columns", "0"}, "--columns 0: Please enter an integer between 1 and 4294967295.\n"},
        {{"replace", "bank.zel", "12", "x.png"}, "INDEX 12: Please enter an integer between 0 and 2.\n"},
        {{"delete", "bank.zel", "--from", "1", "--to", "9"}, "--to 9: Please enter an integer between 0 and 2.\n"},
        {{"split", "bank.zel", "--from", "2", "--to", "1"}, "zeltool: --from 2 --to 1: the range runs backwards (--from 1 --to 2)\n"},
        {{"delete", "nope.zel", "--from", "5", "--to", "2"}, "zeltool: --from 5 --to 2: the range runs backwards (--from 2 --to 5)\n"},
        // A bound that is no number, before the file (which is not there) is looked for.
        {{"split", "nope.zel", "--to", "x"}, "--to x: Please enter a positive integer.\n"},
        {{"move", "bank.zel", "--from", "0", "--before", "x"}, "--before x: Please enter a positive integer.\n"},
        {{"export", "bank.zel", "--gif", "a.gif", "--scale", "17"}, "--scale 17: Please enter an integer between 1 and 16.\n"},
    };
    for (const auto& c : cases) {
        const auto r = Zeltool(c.args);
        EXPECT_EQ(r.status, 2) << c.args[0];
        EXPECT_EQ(r.err, c.message);
        // Standard output stays empty as well: a refused value ends the run before the dialog's
        // lines on the bank are printed.
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(Exists("0.raw"));
    EXPECT_FALSE(Exists("o.zel"));
}

// Separates two kinds of failure. Work that could not be done, such as a missing file, ends with
// status 1 and names the file; a command line that makes no sense ends with status 2 and shows the
// usage. A script can tell the two apart by the status alone.
TEST_F(ZeltoolRun, CheckRefusedAndUsageErrors) {
    // A file that cannot be opened is named, whatever the values after it.
    for (const auto& args : std::vector<std::vector<std::string>>{{"split", "missing.zel"},
                                                                  {"info", "missing.zel"},
                                                                  {"export", "missing.zel", "--to", "3"},
                                                                  {"replace", "missing.zel", "0", "x.png"},
                                                                  {"repair", "missing.zel", "out.zel"}}) {
        const auto m = Zeltool(args);
        EXPECT_EQ(m.status, 1) << args[0];
        EXPECT_EQ(m.out, "") << args[0];
        EXPECT_EQ(m.err, "zeltool: missing.zel: File not found\n") << args[0];
    }
    WriteFile("p.pal", MakePalette());
    auto r = Zeltool({"tint", "gone.pal", "--base", "t"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zeltool: gone.pal: File not found\n");
    r = Zeltool({"merge", "o.zel", "--width", "2", "--height", "2", "--base", "q"});
    EXPECT_EQ(r.status, 1);
    // Here the message is split over both streams: the dialog's line about the missing file goes
    // to standard output, and its refusal to standard error.
    EXPECT_EQ(r.out, "q0.raw file not found\n");
    EXPECT_EQ(r.err, "Invalid data\n");
    for (const auto& args : std::vector<std::vector<std::string>>{
             {}, {"frobnicate", "x"}, {"split"}, {"merge", "o.zel"}, {"info", "bank.zel", "--to", "1"},
             {"split", "bank.zel", "--width", "3"}, {"split", "bank.zel", "--bogus"}, {"split", "bank.zel", "--to"},
             {"export", "bank.zel", "--scale", "2"}, {"repair", "bank.zel"}}) {
        r = Zeltool(args);
        // The first case has no arguments at all, and args[0] of an empty vector must not be
        // touched, so the failure text is chosen by whether there are any.
        EXPECT_EQ(r.status, 2) << (args.empty() ? "no arguments" : args[0]);
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
    }
}

// Takes the bank through each picture form, single PNG files, a sheet and an animated GIF, and
// back again. Each return trip has to give the first bank byte for byte, so the indices themselves
// must survive and not just the colours they show.
TEST_F(ZeltoolRun, ExportAndImportFromTheCommandLine) {
    WriteFile("game.pal", MakePalette());
    auto r = Zeltool({"export", "bank.zel", "--base", "e", "--palette", "game.pal"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 images (2 x 2)\n3 png files from 3 exported.\n");
    EXPECT_EQ(r.err, "") << "no progress when stderr is not a terminal";
    // No range is given, and the import still finds all three files of the series and takes their
    // dimensions from the pictures, so neither --to nor --width is needed as it is for merge.
    r = Zeltool({"import", "again.zel", "--base", "e"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 png files from 3 imported.\n");
    EXPECT_EQ(ReadFile("again.zel"), ReadFile("bank.zel"));
    // The edit cycle names the palette: files in its order keep their indices, silently.
    r = Zeltool({"import", "named.zel", "--base", "e", "--palette", "game.pal", "--remap"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(ReadFile("named.zel"), ReadFile("bank.zel"));
    // Three images in two columns fill the first row and half of the second, so one of the four
    // cells holds no image. The import that follows is told both the size of a cell and, with
    // --count 3, how many cells are images.
    r = Zeltool({"export", "bank.zel", "--sheet", "s.png", "--columns", "2", "--opaque"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 images (2 x 2)\n3 images from 3 exported into s.png.\n");
    r = Zeltool({"import", "s.zel", "--sheet", "s.png", "--width", "2", "--height", "2", "--count", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile("s.zel"), ReadFile("bank.zel"));
    r = Zeltool({"export", "bank.zel", "--gif", "a.gif", "--fps", "12", "--palette", "game.pal"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 images (2 x 2)\n3 frames from 3 exported into a.gif.\n");
    // The count matches the three frames written. One of them, image 1, holds nothing but index 0
    // and must still come back as an image of its own.
    r = Zeltool({"import", "g.zel", "--gif", "a.gif", "--count", "3"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 frames from 3 imported.\n");
    EXPECT_EQ(ReadFile("g.zel"), ReadFile("bank.zel"));
}

TEST_F(ZeltoolRun, ExportAndImportRefusals) {
    Bytes shortPalette = MakePalette();
    // One byte too many is enough to be refused. A RIFF palette here is 24 bytes followed by 256
    // entries of 4, so 24 + 1,024 = 1,048, and the file now has 1,049.
    shortPalette.push_back(0);
    WriteFile("bad.pal", shortPalette);
    struct Case { std::vector<std::string> args; int status; std::string err; };
    // The status depends on what was wrong. A bad value or a bad palette given as an option ends
    // with 2; a bank or picture that is not there ends with 1, and so does a base name that the
    // series rules don't allow.
    const Case cases[] = {
        {{"export", "bank.zel", "--palette", "bad.pal"}, 2, "zeltool: bad.pal: a RIFF palette: its header says 1,048 bytes, the file has 1,049\n"},
        {{"export", "bank.zel", "--palette", "none.pal"}, 2, "zeltool: none.pal: File not found\n"},
        {{"export", "bank.zel", "--to", "7"}, 2, "--to 7: Please enter an integer between 0 and 2.\n"},
        {{"export", "bank.zel", "--sheet", "s.png", "--columns", "0"}, 2, "--columns 0: Please enter an integer between 1 and 4294967295.\n"},
        {{"export", "missing.zel"}, 1, "zeltool: missing.zel: File not found\n"},
        {{"import", "o.zel", "--base", "abcde"}, 2, "--base abcde: Please enter no more than 4 characters.\n"},
        {{"import", "o.zel", "--base", "a-b"}, 1, "--base a-b: Invalid file name\n"},
        {{"import", "o.zel", "--to", "10000"}, 2, "--to 10000: Please enter an integer between 0 and 9999.\n"},
        {{"import", "o.zel", "--sheet", "s.png", "--width", "0", "--height", "2"}, 2, "--width 0: Please enter an integer between 1 and 65535.\n"},
        {{"import", "o.zel", "--base", "q"}, 1, "zeltool: q0.png: file not found\n"},
        {{"export", "bank.zel", "--gif", "a.gif", "--fps", "61"}, 2, "--fps 61: Please enter an integer between 1 and 60.\n"},
        {{"import", "o.zel", "--gif", "none.gif"}, 1, "zeltool: none.gif: file not found\n"},
    };
    for (const auto& c : cases) {
        const auto r = Zeltool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args[0] << " " << c.args.back();
    }
    // No output may appear for a refused command, not even an empty one: a bank or picture left
    // here would look like the result of a finished run.
    EXPECT_FALSE(Exists("o.zel"));
    EXPECT_FALSE(Exists("0.png"));
    // Each option in these lines is known to the program but is given with the wrong command or in
    // a combination that doesn't work, such as --columns without --sheet or --fps on an import.
    // They must end in the usage text instead of being ignored without a word.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"export", "bank.zel", "--columns", "2"}, {"export", "bank.zel", "--sheet", "s.png", "--base", "x"},
             {"import", "o.zel", "--sheet", "s.png"}, {"import", "o.zel", "--width", "2", "--height", "2"},
             {"import", "o.zel", "--count", "2"}, {"import", "o.zel", "--opaque"}, {"split", "bank.zel", "--palette", "p"},
             {"import", "o.zel", "--sheet", "s.png", "--width", "2", "--height", "2", "--from", "1"},
             {"import", "o.zel", "--dither"}, {"export", "bank.zel", "--remap"},
             {"export", "bank.zel", "--fps", "5"}, {"export", "bank.zel", "--gif", "a.gif", "--sheet", "s.png"},
             {"import", "o.zel", "--gif", "a.gif", "--from", "1"}, {"split", "bank.zel", "--gif", "a.gif"},
             {"import", "o.zel", "--gif", "a.gif", "--fps", "5"}}) {
        const auto r = Zeltool(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args.back();
        EXPECT_NE(r.err.find("Usage:"), std::string::npos);
    }
}

// The edits in place: each command one step and one save; a refusal leaves the bank as it
// was. The images' PNG files come from an export in the game's palette.
// A bank cut short: info says what is wrong under the dialog's line; repair keeps exactly
// the images that decode whole, their records byte for byte (with --blank the broken ones as
// empty images in their places), and leaves the damaged file as it was.
// zeltool palette: what a palette file holds, and the same palette in every written format
// and back, byte for byte; --palette of the conversions takes each of them.
TEST_F(ZeltoolRun, PaletteTellsWhatAFileHoldsAndConvertsIt) {
    WriteFile("game.pal", MakePalette());
    auto r = Zeltool({"palette", "game.pal"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "game.pal: a RIFF palette of 256 colours\n");
    // An empty format list means that the extension of the output name decides. The last case has
    // to name its format, because the extension .pal stands for a RIFF palette, as the way back to
    // back.pal shows.
    const struct {
        const char* name;
        std::vector<std::string> format;
        const char* said;
    } conversions[] = {
        {"g.gpl", {}, "g.gpl: a GIMP palette of 256 colours written\n"},
        {"g.hex", {}, "g.hex: a hex colour list of 256 colours written\n"},
        {"g.act", {}, "g.act: a Photoshop colour table of 256 colours written\n"},
        {"g.txt", {}, "g.txt: a Paint.NET palette of 256 colours written\n"},
        {"g.png", {}, "g.png: a PNG file of 256 colours written\n"},
        {"jasc.pal", {"--format", "jasc"}, "jasc.pal: a JASC-PAL palette of 256 colours written\n"},
    };
    // These pictures are the reference for the loop, in which the palette is read from each
    // converted file. ASSERT is used because without them each later comparison would fail for the
    // wrong reason.
    ASSERT_EQ(Zeltool({"export", "bank.zel", "--base", "riff", "--palette", "game.pal"}).status, 0);
    // A RIFF palette is written with each entry's flags byte 0.
    Bytes unflagged = MakePalette();
    // Colours start at byte 24, four bytes to an entry: red, green, blue and flags. The flags of
    // entry i are thus at 24 + 4 * i + 3, for entry 1 at byte 31. Clearing them in the expected
    // copy lets the files be compared as a whole.
    for (std::size_t i = 0; i < 256; ++i) unflagged[24 + 4 * i + 3] = 0;
    for (const auto& c : conversions) {
        std::vector<std::string> args = {"palette", "game.pal", c.name};
        args.insert(args.end(), c.format.begin(), c.format.end());
        r = Zeltool(args);
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, c.said);
        r = Zeltool({"palette", c.name, "back.pal"});
        EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
        EXPECT_EQ(ReadFile("back.pal"), unflagged) << c.name;
        // The conversions see the same colours through the other format.
        ASSERT_EQ(Zeltool({"export", "bank.zel", "--base", "o", "--palette", c.name}).status, 0) << c.name;
        EXPECT_EQ(ReadFile("o2.png"), ReadFile("riff2.png")) << c.name;
    }
    // A colour at several indices is named; refusals say what is wrong.
    WriteFile("dupes.hex", Bytes{'1', '2', '3', '4', '5', '6', '\n', '0', '0', '0', '0', '0', '0', '\n', '1', '2', '3', '4', '5', '6', '\n'});
    r = Zeltool({"palette", "dupes.hex"});
    EXPECT_EQ(r.out, "dupes.hex: a hex colour list of 3 colours\n#123456 stands at indices 0 and 2\n");
    // The size is chosen to fit neither raw form, 768 or 772 bytes, and bytes of value 1 begin no
    // known header, so each way of recognising a palette has to fail.
    WriteFile("junk.bin", Bytes(1000, 1));
    // The same unreadable file gives status 1 when it is the command's own input and 2 when it is
    // given as --palette to an export. The cycle ranges 1-3 and 3-4 share entry 3, which can't
    // follow two rates at once, so they count as overlapping.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } refusals[] = {
        {{"palette", "junk.bin"}, 1,
         "zeltool: junk.bin: not a palette: no RIFF, PNG, PCX, JASC-PAL or GIMP header, no lines of hex colours; 1,000 "
         "bytes is no raw palette size (768 or 772)\n"},
        {{"palette", "game.pal", "x.bmp"}, 2,
         "zeltool: x.bmp: its extension names no palette format: name one with --format riff|jasc|gpl|act|txt|hex|png\n"},
        {{"palette", "game.pal", "x.pal", "--format", "bmp"}, 2, "--format bmp: Please name riff, jasc, gpl, act, txt, hex or png.\n"},
        {{"palette", "none.gpl"}, 1, "zeltool: none.gpl: File not found\n"},
        {{"export", "bank.zel", "--gif", "c.gif", "--cycle", "1-3:5"}, 2,
         "--cycle writes one image with its palette cycling: name it with --from N --to N.\n"},
        {{"export", "bank.zel", "--gif", "c.gif", "--from", "1", "--to", "1", "--cycle", "1-3:5,3-4:2"}, 2,
         "--cycle 1-3:5,3-4:2: ranges 1-3 and 3-4 overlap.\n"},
        {{"export", "bank.zel", "--gif", "c.gif", "--from", "1", "--to", "1", "--cycle", "1-3"}, 2,
         "--cycle 1-3: \"1-3\" is not a range of entries with its rate (16-31:8, or 16-31:-8 the other way).\n"},
        {{"export", "bank.zel", "--palette", "junk.bin"}, 2,
         "zeltool: junk.bin: not a palette: no RIFF, PNG, PCX, JASC-PAL or GIMP header, no lines of hex colours; 1,000 "
         "bytes is no raw palette size (768 or 772)\n"},
    };
    for (const auto& c : refusals) {
        r = Zeltool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.err, c.err);
    }
    EXPECT_FALSE(std::filesystem::exists("x.pal"));
}

// zeltool recolour: a palette permuted moves each index to its colour's new place and back
// exactly; a refusal leaves the bank as it was.
TEST_F(ZeltoolRun, RecolourMovesABankAndBack) {
    const Bytes riff = MakePalette();
    WriteFile("game.pal", riff);
    // The new palette: entry j is the old entry 255 - j + 1 for j >= 1 (0 stays).
    std::string hex;
    // Writes entry i of the RIFF palette as six hex digits. The buffer of 8 has room for the
    // digits and the closing zero.
    const auto entry = [&](std::size_t i) {
        char line[8];
        std::snprintf(line, sizeof line, "%02x%02x%02x", riff[24 + 4 * i], riff[25 + 4 * i], riff[26 + 4 * i]);
        return std::string(line);
    };
    hex += entry(0) + "\n";
    // Line j gets old colour 256 - j, so the colour of index 1 ends up at 255 and that of 3 at
    // 253. The order is its own inverse, since 256 - (256 - j) = j, and entry 0 is written before
    // the loop because 256 - 0 would lie outside the palette.
    for (std::size_t j = 1; j < 256; ++j) hex += entry(256 - j) + "\n";
    WriteFile("turned.hex", Bytes(hex.begin(), hex.end()));
    const Bytes before = ReadFile("bank.zel");
    auto r = Zeltool({"recolour", "bank.zel", "--from", "game.pal", "--to", "turned.hex", "--output", "t.zel"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The number counts colours that had to change, not indices. Indices 1, 2 and 3 become 255,
    // 254 and 253, but each colour is found exactly in the new palette, so 0 of the 3 are reported
    // as moved.
    EXPECT_EQ(r.out, "bank.zel: 0 of 3 used colours moved; every one is in turned.hex; written to t.zel\n");
    EXPECT_EQ(ReadFile("bank.zel"), before);
    std::vector<Bytes> turned = images;
    for (Bytes& image : turned)
        for (std::uint8_t& p : image) p = p == 0 ? 0 : static_cast<std::uint8_t>(256 - p);
    EXPECT_EQ(ReadFile("t.zel"), MakeBank(2, 2, turned));
    // Without --output the bank is rewritten in place. Swapping the two palettes undoes the first
    // step, so t.zel must equal the untouched bank.zel.
    r = Zeltool({"recolour", "t.zel", "--from", "turned.hex", "--to", "game.pal"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile("t.zel"), before);
    // The bank uses index 3, past a palette of 2 colours: refused, the bank as it was.
    WriteFile("two.hex", Bytes{'0', '0', '0', '0', '0', '0', '\n', 'f', 'f', 'f', 'f', 'f', 'f', '\n'});
    r = Zeltool({"recolour", "bank.zel", "--from", "two.hex", "--to", "game.pal", "--dither", "ordered"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zeltool: bank.zel: image 0: pixel (0, 1) has index 2, past the 2 colours"), std::string::npos) << r.err;
    r = Zeltool({"recolour", "bank.zel", "--from", "two.hex", "--to", "game.pal"});
    EXPECT_EQ(r.status, 1);
    // A palette of 2 colours covers indices 0 and 1. Of the used indices 1, 2 and 3, the first one
    // beyond it is 2, and that is the one named. With dithering, above, the message gives the
    // pixel too: image 0 has its index 2 at column 0 of row 1.
    EXPECT_EQ(r.err, "zeltool: bank.zel: its images use index 2, past the 2 colours of two.hex\n");
    EXPECT_EQ(ReadFile("bank.zel"), before);
    // The colour options' words.
    const struct {
        std::vector<std::string> args;
        const char* err;
    } words[] = {
        {{"recolour", "bank.zel", "--from", "game.pal", "--to", "game.pal", "--reserve", "250-260"},
         "--reserve 250-260: \"250-260\" is not an index from 0 to 255 or a range of them (240-255).\n"},
        {{"recolour", "bank.zel", "--from", "game.pal", "--to", "game.pal", "--dither=spiral"},
         "--dither spiral: Please name ordered, fs or none.\n"},
        {{"recolour", "bank.zel", "--from", "game.pal", "--to", "game.pal", "--dither", "--dither-amount", "1.5"},
         "--dither-amount 1.5: Please enter a number from 0 to 1.\n"},
    };
    for (const auto& w : words) {
        r = Zeltool(w.args);
        EXPECT_EQ(r.status, 2) << w.args.back();
        EXPECT_EQ(r.err, w.err);
    }
    // A bare --dither before a picture's name stays a flag.
    ASSERT_EQ(Zeltool({"export", "bank.zel", "--base", "e", "--palette", "game.pal"}).status, 0);
    // --dither may be followed by a method or stand alone, so the word after it is ambiguous. A
    // picture's name is not one of the methods and must remain the picture to insert; if it were
    // taken as the option's value, the command would be short of an argument.
    r = Zeltool({"replace", "bank.zel", "0", "--palette", "game.pal", "--remap", "--dither", "e1.png"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// The RGB a sheet PNG of the bank shows, pixel by pixel (index 0 as its palette's colour).
std::vector<std::uint8_t> SheetColours(const std::string& png) {
    // Translates each sample through the picture's own palette, three bytes per colour, so two
    // sheets with different indices and palettes compare equal when they look the same.
    picture::PngPicture picture;
    std::string error;
    const Bytes file = ReadFile(png);
    // EXPECT is used because ASSERT returns without a value and so can't stand in a function that
    // returns one. After a failed read the caller gets whatever was decoded, and the failure is
    // already recorded.
    EXPECT_TRUE(picture::ReadPng(file, {}, picture, error)) << error;
    std::vector<std::uint8_t> rgb;
    for (const std::uint8_t i : picture.samples)
        for (std::size_t c = 0; c < 3; ++c) rgb.push_back(picture.colours[3 * std::size_t{i} + c]);
    return rgb;
}

// Builds the text of a hex colour list, one colour to a line in the order of the indices. The sort
// test uses it both to write its input and to compare whole output files, so the digits must be
// given in lower case.
std::string HexPalette(const std::vector<const char*>& colours) {
    std::string hex;
    for (const char* c : colours) hex += std::string(c) + "\n";
    return hex;
}

// Runs the same three edits through each format that can be written and reads the result back, so
// an error in an edit shows in all of them and an error in a writer in just one. The edits apply
// in the order set, swap, ramp, and the expected colours depend on it.
TEST_F(ZeltoolRun, PaletteSetsSwapsAndRampsEntriesInEveryFormat) {
    WriteFile("in.hex", Bytes{});
    const std::string hex = HexPalette({"000000", "102030", "405060", "708090", "a0b0c0", "d0e0f0"});
    WriteFile("in.hex", Bytes(hex.begin(), hex.end()));
    for (const char* format : {"riff", "jasc", "gpl", "act", "txt", "hex", "png"}) {
        // The name has no extension, so the format can come only from --format.
        const std::string out = std::string("out-") + format;
        auto r = Zeltool({"palette", "in.hex", out, "--format", format, "--set", "1=#FF0080,7=#010203", "--swap", "2,3",
                          "--ramp", "3-5:srgb", "--reserve", "4"});
        ASSERT_EQ(r.status, 0) << format << ": " << r.err;
        const auto read = picture::ReadPaletteFile(ReadFile(out));
        ASSERT_TRUE(read.palette) << format << ": " << read.error;
        const auto& p = read.palette->colours;
        // The colours lie in one flat array, red, green and blue for each index in turn, so entry
        // i starts at 3 * i.
        const auto at = [&](std::size_t i) { return std::array<int, 3>{p[3 * i], p[3 * i + 1], p[3 * i + 2]}; };
        // Set exactly as typed; past the count, the count taken up to it.
        EXPECT_EQ(at(1), (std::array<int, 3>{0xff, 0x00, 0x80})) << format;
        EXPECT_EQ(at(7), (std::array<int, 3>{1, 2, 3})) << format;
        // The input has 6 colours and entry 7 is set, so the palette has to grow to 8. The count
        // is compared only for the formats other than act and riff; for those two, just the
        // colours are checked.
        if (std::string(format) != "act" && std::string(format) != "riff") {
            EXPECT_EQ(read.palette->count, 8u) << format;
        }
        // 2 and 3 swapped, then 3 ... 5 ramped in sRGB around the reserved 4.
        EXPECT_EQ(at(2), (std::array<int, 3>{0x70, 0x80, 0x90})) << format;
        EXPECT_EQ(at(3), (std::array<int, 3>{0x40, 0x50, 0x60})) << format;
        // The ramp's ends, 3 and 5, keep their colours, so only entry 4 could change. Halfway
        // between the reds 0x40 and 0xd0 lies 0x88; finding 0xa0 here shows that --reserve kept
        // the ramp away from it.
        EXPECT_EQ(at(4), (std::array<int, 3>{0xa0, 0xb0, 0xc0})) << format;
        EXPECT_EQ(at(5), (std::array<int, 3>{0xd0, 0xe0, 0xf0})) << format;
    }
    auto r = Zeltool({"palette", "in.hex", "ramp.hex", "--ramp", "1-5"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto ramped = picture::ReadPaletteFile(ReadFile("ramp.hex"));
    ASSERT_TRUE(ramped.palette);
    // The expected palette comes from calling the ramp function directly on the same input. It
    // names OKLab while the command names no space, so the comparison also fixes which one is the
    // default.
    picture::Palette want = picture::ReadPaletteFile(ReadFile("in.hex")).palette->colours;
    picture::Ramp(want, 1, 5, picture::RampSpace::kOklab, {});
    EXPECT_EQ(ramped.palette->colours, want);
    EXPECT_NE(want[3 * 3], 0x70);  // OKLab's middle is not the bytes' middle
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } refusals[] = {
        {{"palette", "in.hex", "o.hex", "--set", "3=#12345"}, 2,
         "--set 3=#12345: \"3=#12345\" is not an index from 0 to 255, = and a colour #RRGGBB.\n"},
        {{"palette", "in.hex", "o.hex", "--set", "256=#123456"}, 2,
         "--set 256=#123456: \"256=#123456\" is not an index from 0 to 255, = and a colour #RRGGBB.\n"},
        {{"palette", "in.hex", "o.hex", "--swap", "3"}, 2, "--swap 3: Please name two indices from 0 to 255 (3,7).\n"},
        {{"palette", "in.hex", "o.hex", "--ramp", "9-2"}, 2, "--ramp 9-2: \"9-2\" is not a range of indices from 0 to 255 (16-31).\n"},
        {{"palette", "in.hex", "o.hex", "--ramp", "4-4"}, 2, "--ramp 4-4: A ramp needs two entries or more (16-31).\n"},
        {{"palette", "in.hex", "o.hex", "--ramp", "1-4:hsv"}, 2, "--ramp 1-4:hsv: Please name oklab or srgb after the range (16-31:oklab).\n"},
    };
    for (const auto& c : refusals) {
        r = Zeltool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(std::filesystem::exists("o.hex"));
    }
    // An edit needs OUT.
    EXPECT_EQ(Zeltool({"palette", "in.hex", "--set", "1=#000000"}).status, 2);
}

// Sorting moves palette entries and renumbers the pixels to match, so the test compares what the
// sheets show before and after, not only the files. The index bytes have to change while the
// colours seen stay the same.
TEST_F(ZeltoolRun, SortMovesThePaletteAndTheBankTogether) {
    // Lightness: 1 white, 2 gray, 3 dark, 4 mid; the bank uses 1, 2 and 3.
    const std::string hex = HexPalette({"000000", "ffffff", "808080", "202020", "606060"});
    WriteFile("game.hex", Bytes(hex.begin(), hex.end()));
    const Bytes before = ReadFile("bank.zel");
    ASSERT_EQ(Zeltool({"export", "bank.zel", "--sheet", "before.png", "--palette", "game.hex"}).status, 0);
    auto r = Zeltool({"sort", "bank.zel", "--palette", "game.hex", "--by", "lightness", "--palette-out", "sorted.hex",
                      "--output", "sorted.zel"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The entries sorted are 1 to 4: entry 0 is left out without being reserved by name. Entry 4
    // is counted although no pixel uses it.
    EXPECT_EQ(r.out, "bank.zel: 4 entries of 1-4 sorted by lightness, the picture kept; palette written to sorted.hex; "
                     "bank written to sorted.zel\n");
    EXPECT_EQ(ReadFile("bank.zel"), before);
    // From dark to light the old entries 3, 4, 2 and 1 now stand at 1 to 4. A pixel that held 1
    // for white must therefore hold 4 in the sorted bank, and one that held 3 must hold 1.
    EXPECT_EQ(Slurp("sorted.hex"), HexPalette({"000000", "202020", "606060", "808080", "ffffff"}));
    ASSERT_EQ(Zeltool({"export", "sorted.zel", "--sheet", "after.png", "--palette", "sorted.hex"}).status, 0);
    EXPECT_EQ(SheetColours("after.png"), SheetColours("before.png"));
    EXPECT_NE(ReadFile("sorted.zel"), before);
    // Sorted twice: nothing changes, in place.
    const Bytes sorted = ReadFile("sorted.zel");
    r = Zeltool({"sort", "sorted.zel", "--palette", "sorted.hex", "--by", "lightness", "--palette-out", "again.hex"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile("sorted.zel"), sorted);
    EXPECT_EQ(Slurp("again.hex"), Slurp("sorted.hex"));
    // By use, with 1 reserved: 3 (two pixels) before 2 (one), the unused 4 last.
    r = Zeltool({"sort", "bank.zel", "--palette", "game.hex", "--by", "use", "--reserve", "1", "--palette-out", "used.hex",
                 "--output", "used.zel"});
    ASSERT_EQ(r.status, 0) << r.err;
    // White stays at 1 because that index is reserved. Places 2 to 4 are then filled by pixel
    // count: old entry 3 with two pixels, old 2 with one, old 4 with none.
    EXPECT_EQ(Slurp("used.hex"), HexPalette({"000000", "ffffff", "202020", "808080", "606060"}));
    ASSERT_EQ(Zeltool({"export", "used.zel", "--sheet", "used.png", "--palette", "used.hex"}).status, 0);
    EXPECT_EQ(SheetColours("used.png"), SheetColours("before.png"));
    // Within a range, by hue.
    r = Zeltool({"sort", "bank.zel", "--palette", "game.hex", "--by", "hue", "--range", "2-3", "--palette-out", "hue.hex",
                 "--output", "hue.zel"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Only entries 2 and 3 may trade places. Both are grays without a hue of their own, and the
    // darker one comes first; entry 4, outside the range, keeps its place.
    EXPECT_EQ(Slurp("hue.hex"), HexPalette({"000000", "ffffff", "202020", "808080", "606060"}));
    const struct {
        std::vector<std::string> args;
        int status;
        const char* err;
    } refusals[] = {
        {{"sort", "bank.zel", "--palette", "game.hex", "--by", "size", "--palette-out", "x.hex"}, 2,
         "--by size: Please name lightness, hue or use.\n"},
        {{"sort", "bank.zel", "--palette", "game.hex", "--by", "hue", "--palette-out", "x.unknown"}, 2,
         "zeltool: x.unknown: its extension names no palette format: name one with --format riff|jasc|gpl|act|txt|hex|png\n"},
        {{"sort", "bank.zel", "--palette", "game.hex", "--by", "hue", "--range", "3-1", "--palette-out", "x.hex"}, 2,
         "--range 3-1: \"3-1\" is not a range of indices from 0 to 255 (16-31).\n"},
        {{"sort", "bank.zel", "--palette", "none.hex", "--by", "hue", "--palette-out", "x.hex"}, 2,
         "zeltool: none.hex: File not found\n"},
        {{"sort", "missing.zel", "--palette", "game.hex", "--by", "use", "--palette-out", "x.hex"}, 1,
         "zeltool: missing.zel: file not found\n"},
    };
    for (const auto& c : refusals) {
        r = Zeltool(c.args);
        // The sixth argument is the value after --by, which tells the cases apart better than the
        // command's name, as that is the same in all of them.
        EXPECT_EQ(r.status, c.status) << c.args[5];
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(std::filesystem::exists("x.hex"));
    }
    // A bank whose images use an index past the palette: neither file written.
    WriteFile("two.hex", Bytes{'0', '0', '0', '0', '0', '0', '\n', 'f', 'f', 'f', 'f', 'f', 'f', '\n'});
    r = Zeltool({"sort", "bank.zel", "--palette", "two.hex", "--by", "hue", "--palette-out", "x.hex"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "zeltool: bank.zel: its images use index 2, past the 2 colours of two.hex\n");
    EXPECT_FALSE(std::filesystem::exists("x.hex"));
    // The palette and the bank belong together after a sort. If one were written and the other
    // refused, the picture would show wrong colours, so both are checked to be as before.
    EXPECT_EQ(ReadFile("bank.zel"), before);
}

// Cuts the same bank at three chosen lengths and checks that info explains the damage and that
// repair saves what is still whole. The lengths are taken from the bank's own table, so they keep
// their meaning if the records should change in size.
TEST_F(ZeltoolRun, InfoExplainsADamagedBankAndRepairKeepsItsWholeImages) {
    const Bytes whole = ReadFile("bank.zel");
    // Reads where image k's record starts. Only the two low bytes of the 4-byte little-endian
    // entry are put together, which is enough for offsets below 65,536 and so for a bank of three
    // tiny images.
    const auto entry = [&](std::size_t k) {
        return std::size_t{whole[12 + 4 * k]} | std::size_t{whole[13 + 4 * k]} << 8;
    };
    const Bytes empty(4, 0);
    struct Case {
        std::size_t length;
        std::string explained;
        std::vector<Bytes> kept, blanked;  // the banks repair and repair --blank write
        std::string line;                  // repair's result line
    };
    // The first length leaves image 0 whole and a single byte of image 1, so a record that is
    // merely begun counts as lost. The second ends exactly where image 2 would start. The third,
    // 20 bytes, ends inside the table, which runs from byte 12 to 12 + 3 * 4 = 24.
    const std::vector<Case> cases = {
        {entry(1) + 1, "the header says " + std::to_string(whole.size()) + " bytes, the file has " + std::to_string(entry(1) + 1) +
                           ": it was cut short; images 1 \u2026 2 lie past its end",
         {images[0]}, {images[0], empty, empty}, "1 image of 3 kept"},
        {entry(2), "the header says " + std::to_string(whole.size()) + " bytes, the file has " + std::to_string(entry(2)) +
                       ": it was cut short; image 2 lies past its end",
         {images[0], images[1]}, {images[0], images[1], empty}, "2 images of 3 kept"},
        // Inside the table: no image is whole.
        {20, "the header says " + std::to_string(whole.size()) + " bytes, the file has 20: it was cut short; images 0 \u2026 2 lie past its end",
         {}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.length));
        WriteFile("cut.zel", cut);
        auto r = Zeltool({"info", "cut.zel"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "Invalid file format\n" + c.explained + "\n0.raw ... 2.raw\n");
        for (const bool blank : {false, true}) {
            // The file of the pass before must be gone, or the check that nothing was written
            // could find an old one.
            std::filesystem::remove("out.zel");
            std::vector<std::string> args = {"repair", "cut.zel", "out.zel"};
            if (blank) args.push_back("--blank");
            r = Zeltool(args);
            EXPECT_EQ(ReadFile("cut.zel"), cut);
            // With no whole image there is no bank to build, and --blank makes no difference:
            // blanks alone would be a file without a single picture from the original. Both passes
            // expect the same refusal.
            if (c.kept.empty()) {
                EXPECT_EQ(r.status, 1);
                EXPECT_FALSE(Exists("out.zel"));
                EXPECT_NE(r.err.find("not one image is whole; nothing was written"), std::string::npos) << r.err;
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.err;
            const auto& images2 = blank ? c.blanked : c.kept;
            EXPECT_EQ(ReadFile("out.zel"), MakeBank(2, 2, images2)) << blank;
            // The number of blanks is what the blanked bank has beyond the kept images: 3 - 1 = 2
            // for the first length, 3 - 2 = 1 for the second.
            EXPECT_EQ(r.out, c.line + (blank ? ", " + std::to_string(images2.size() - c.kept.size()) + " blank in their places" : "") +
                                 "; repaired bank written to out.zel.\n");
            EXPECT_NE(r.err.find(std::string("zeltool: image 2 ") + (blank ? "blanked" : "left out") + ": "), std::string::npos) << r.err;
        }
    }
    // A sound bank is copied whole; the damaged file itself is never the output.
    auto r = Zeltool({"repair", "bank.zel", "copy.zel"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 images of 3 kept; repaired bank written to copy.zel.\n");
    EXPECT_EQ(ReadFile("copy.zel"), whole);
    // The name is spelled differently but means the same file, so comparing the two arguments as
    // text would not be enough to notice it.
    r = Zeltool({"repair", "bank.zel", "./bank.zel"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile("bank.zel"), whole);
}

// The steps build on each other: each expected bank is what the next command starts from. With the
// images called 0, 1 and 2, the bank goes from 0 1 2 to 0 2 2, then 0 2 2 0 1, then 0 0 1 and at
// last 1 0 0. A step put elsewhere or left out breaks the ones after it.
TEST_F(ZeltoolRun, ReplaceInsertDeleteAndMove) {
    WriteFile("game.pal", MakePalette());
    ASSERT_EQ(Zeltool({"export", "bank.zel", "--base", "e", "--palette", "game.pal"}).status, 0);
    const struct {
        std::vector<std::string> args;
        std::string out;
        std::vector<Bytes> after;
    } steps[] = {
        {{"replace", "bank.zel", "1", "e2.png", "--palette", "game.pal"}, "1 image replaced; bank.zel holds 3 images.\n",
         {images[0], images[2], images[2]}},
        {{"insert", "bank.zel", "3", "e0.png", "e1.png"}, "2 images inserted; bank.zel holds 5 images.\n",
         {images[0], images[2], images[2], images[0], images[1]}},
        {{"delete", "bank.zel", "--from", "1", "--to", "2"}, "2 images deleted; bank.zel holds 3 images.\n",
         {images[0], images[0], images[1]}},
        {{"move", "bank.zel", "--from", "2", "--before", "0"}, "1 image moved; bank.zel holds 3 images.\n",
         {images[1], images[0], images[0]}},
    };
    for (const auto& step : steps) {
        const auto r = Zeltool(step.args);
        EXPECT_EQ(r.status, 0) << step.args[0] << ": " << r.err;
        EXPECT_EQ(r.out, step.out);
        EXPECT_EQ(ReadFile("bank.zel"), MakeBank(2, 2, step.after)) << step.args[0];
    }
    // Refusals: another size, an index past the bank, a move onto itself, a missing file.
    Bytes wide;
    // Six pixels make a picture of 3 x 2, one column wider than the bank's images. It is a valid
    // PNG file, so its size is the only reason to refuse it.
    ASSERT_TRUE(picture::WriteIndexedPng(Bytes(6, 1), 3, 2, picture::GrayscalePalette(), true, wide));
    WriteFile("wide.png", wide);
    const Bytes before = ReadFile("bank.zel");
    // For insert the first picture is good and the second is missing, so the check on the bank
    // after each case shows that a list is taken as a whole or not at all. Index 3 is refused for
    // replace but was accepted for insert above, where it means the place behind the last image.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } refusals[] = {
        {{"replace", "bank.zel", "0", "wide.png"}, 1, "zeltool: wide.png: 3 x 2, not 2 x 2 as the images of bank.zel\n"},
        {{"replace", "bank.zel", "3", "e0.png"}, 2, "INDEX 3: Please enter an integer between 0 and 2.\n"},
        {{"insert", "bank.zel", "0", "e0.png", "none.png"}, 1, "zeltool: none.png: file not found\n"},
        {{"move", "bank.zel", "--from", "0", "--to", "1", "--before", "2"}, 1,
         "zeltool: images 0 ... 1 already stand before image 2\n"},
        {{"delete", "missing.zel", "--from", "0"}, 1, "zeltool: missing.zel: File not found\n"},
    };
    for (const auto& c : refusals) {
        const auto r = Zeltool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.err, c.err) << c.args[0];
        EXPECT_EQ(ReadFile("bank.zel"), before) << c.args[0];
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"delete", "bank.zel"}, {"move", "bank.zel", "--from", "0"}, {"replace", "bank.zel", "0"},
             {"delete", "bank.zel", "--from", "0", "--palette", "game.pal"}, {"split", "bank.zel", "--before", "1"}}) {
        const auto r = Zeltool(args);
        EXPECT_EQ(r.status, 2) << args[0] << " " << args.back();
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
    }
}

// flip and resize against references written here: a flip reverses the rows or their order;
// a new canvas puts the old pixel (x, y) at (x + dx, y + dy) for the anchor's dx and dy.
// A file its user may not write is not replaced by any command that writes one: refused by
// name, the file as it was; with --force it is replaced.
TEST_F(ZeltoolRun, AReadOnlyFileIsRefusedUnlessForced) {
    const std::string hex = "000000\n" "ffffff\n" "808080\n" "202020\n";
    WriteFile("game.hex", Bytes(hex.begin(), hex.end()));
    ASSERT_EQ(Zeltool({"export", "bank.zel", "--base", "e"}).status, 0);
    WriteFile("out.hex", Bytes{'0', '0', '0', '0', '0', '0', '\n'});
    // The content doesn't have to be a bank: repair only has to refuse replacing the file, and
    // later, when forced, put something different in its place.
    WriteFile("fixed.zel", Bytes{1, 2, 3});
    // The second member is the file that must not be replaced. For sort that is the palette, while
    // its bank goes to the new name s.zel, so a locked second output is tested as well.
    const struct {
        std::vector<std::string> args;
        const char* file;
    } writers[] = {
        {{"replace", "bank.zel", "0", "e1.png"}, "bank.zel"},
        {{"insert", "bank.zel", "0", "e1.png"}, "bank.zel"},
        {{"delete", "bank.zel", "--from", "0"}, "bank.zel"},
        {{"move", "bank.zel", "--from", "0", "--before", "3"}, "bank.zel"},
        {{"flip", "bank.zel", "--from", "0", "--horizontal"}, "bank.zel"},
        {{"resize", "bank.zel", "--width", "3", "--height", "3"}, "bank.zel"},
        {{"recolour", "bank.zel", "--from", "game.hex", "--to", "game.hex"}, "bank.zel"},
        {{"sort", "bank.zel", "--palette", "game.hex", "--by", "hue", "--palette-out", "out.hex", "--output", "s.zel"}, "out.hex"},
        {{"palette", "game.hex", "out.hex", "--set", "1=#123456"}, "out.hex"},
        {{"repair", "bank.zel", "fixed.zel"}, "fixed.zel"},
    };
    for (const auto& w : writers) {
        const std::filesystem::path file = w.file;
        const Bytes before = ReadFile(w.file);
        // Setting read permission alone takes the write permission away from the owner, the group
        // and everyone else.
        std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
        auto r = Zeltool(w.args);
        EXPECT_EQ(r.status, 1) << w.args[0];
        EXPECT_EQ(r.err, "zeltool: " + std::string(w.file) + " is read-only; nothing written (--force replaces it)\n") << w.args[0];
        EXPECT_EQ(ReadFile(w.file), before) << w.args[0];
        std::vector<std::string> forced = w.args;
        forced.push_back("--force");
        r = Zeltool(forced);
        EXPECT_EQ(r.status, 0) << w.args[0] << ": " << r.err;
        // Recolouring from a palette to the same one maps each index to itself and writes the same
        // bytes again, so for this command an unchanged file is no sign that --force failed.
        if (w.args[0] != "recolour") {
            EXPECT_NE(ReadFile(w.file), before) << w.args[0];
        }
        // Replaced, it keeps the permissions it had.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write, std::filesystem::perms::none);
        // The write permission is given back so that the next case can prepare the file again. The
        // bank is then written anew, because the forced command has changed it and the cases after
        // it count on three images of 2 x 2.
        std::filesystem::permissions(file, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        WriteFile("bank.zel", MakeBank(2, 2, images));
    }
}

// Works out each expected image from the pixel positions instead of comparing with stored files.
// The bank with its flipped images then serves as the input for resize, since its pixels are less
// symmetric than an even pattern and so show in which direction they moved.
TEST_F(ZeltoolRun, FlipAndResize) {
    const auto flipped = [](const Bytes& p, bool horizontal) {
        // For the rows p0 p1 and p2 p3, a horizontal flip swaps the pixels within each row, and a
        // vertical one swaps the rows. Image 0 goes from 1 0 / 2 0 to 0 1 / 0 2, image 2 from 0 3
        // / 3 0 to 3 0 / 0 3.
        return horizontal ? Bytes{p[1], p[0], p[3], p[2]} : Bytes{p[2], p[3], p[0], p[1]};
    };
    ASSERT_EQ(Zeltool({"flip", "bank.zel", "--from", "0", "--to", "1", "--horizontal"}).out,
              "2 images flipped horizontally; bank.zel holds 3 images.\n");
    EXPECT_EQ(ReadFile("bank.zel"), MakeBank(2, 2, {flipped(images[0], true), images[1], images[2]}));
    ASSERT_EQ(Zeltool({"flip", "bank.zel", "--from", "2", "--vertical"}).out, "1 image flipped vertically; bank.zel holds 3 images.\n");
    EXPECT_EQ(ReadFile("bank.zel"), MakeBank(2, 2, {flipped(images[0], true), images[1], flipped(images[2], false)}));
    // 2 x 2 onto 3 x 1 at each of the nine anchors.
    const Bytes flippedBank = ReadFile("bank.zel");
    // The canvas gains one column and loses one row. East anchors push the picture right by the
    // one column, south anchors up by the one row. In the centre the odd pixel can't be halved,
    // and both offsets come out as 0, so center gives the same as nw.
    const struct {
        const char* anchor;
        int dx, dy;
    } anchors[] = {{"nw", 0, 0}, {"n", 0, 0}, {"ne", 1, 0}, {"w", 0, 0}, {"center", 0, 0},
                   {"e", 1, 0}, {"sw", 0, -1}, {"s", 0, -1}, {"se", 1, -1}};
    const std::vector<Bytes> now = {flipped(images[0], true), images[1], flipped(images[2], false)};
    for (const auto& a : anchors) {
        // Each anchor has to start from the 2 x 2 bank, as the resize before has replaced it with
        // one of 3 x 1.
        WriteFile("bank.zel", flippedBank);
        const auto r = Zeltool({"resize", "bank.zel", "--width", "3", "--height", "1", "--anchor", a.anchor});
        EXPECT_EQ(r.status, 0) << a.anchor << ": " << r.err;
        EXPECT_EQ(r.out, "3 images resized to 3 x 1; bank.zel holds 3 images.\n");
        std::vector<Bytes> want;
        for (const Bytes& p : now) {
            Bytes out(3, 0);
            for (int x = 0; x < 3; ++x) {
                // Goes from the new pixel back to the old one by subtracting the offset; the new
                // canvas has just row 0, so sy is -dy. For se and old rows 3 0 / 0 3, x = 0 gives
                // sx = -1, outside, and stays 0; x = 1 and 2 take the lower row, so the result is
                // 0 0 3.
                const int sx = x - a.dx, sy = -a.dy;
                if (sx >= 0 && sx < 2 && sy >= 0 && sy < 2) out[static_cast<std::size_t>(x)] = p[static_cast<std::size_t>(sy * 2 + sx)];
            }
            want.push_back(out);
        }
        EXPECT_EQ(ReadFile("bank.zel"), MakeBank(3, 1, want)) << a.anchor;
    }
    // Without --anchor, the centre; growing back at the same anchor gives the rows kept.
    WriteFile("bank.zel", flippedBank);
    // Growing by two puts a border of one pixel on each side, and shrinking by two at the same
    // anchor cuts just that border off again. Differences of 2 halve evenly, so the bank must come
    // back exactly.
    ASSERT_EQ(Zeltool({"resize", "bank.zel", "--width", "4", "--height", "4"}).status, 0);
    ASSERT_EQ(Zeltool({"resize", "bank.zel", "--width", "2", "--height", "2"}).status, 0);
    EXPECT_EQ(ReadFile("bank.zel"), flippedBank);
    // Refusals name the value, before the bank is read, and leave it as it was.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } refusals[] = {
        {{"resize", "bank.zel", "--width", "0", "--height", "2"}, 2, "--width 0: Please enter an integer between 1 and 65535.\n"},
        {{"resize", "bank.zel", "--width", "2", "--height", "65536"}, 2, "--height 65536: Please enter an integer between 1 and 65535.\n"},
        {{"resize", "bank.zel", "--width", "2", "--height", "2", "--anchor", "middle"}, 2,
         "--anchor middle: Please name one of center, n, ne, e, se, s, sw, w, nw.\n"},
        {{"resize", "missing.zel", "--width", "2", "--height", "2", "--anchor", "up"}, 2,
         "--anchor up: Please name one of center, n, ne, e, se, s, sw, w, nw.\n"},
        {{"flip", "bank.zel", "--from", "3", "--horizontal"}, 2, "--from 3: Please enter an integer between 0 and 2.\n"},
        {{"flip", "missing.zel", "--from", "0", "--vertical"}, 1, "zeltool: missing.zel: File not found\n"},
    };
    // Two cases name a file that doesn't exist. A wrong anchor is reported before that is noticed,
    // with status 2, while a flip with sound options gets as far as the missing file and ends with
    // 1.
    for (const auto& c : refusals) {
        const auto r = Zeltool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.back();
        EXPECT_EQ(r.err, c.err) << c.args.back();
        EXPECT_EQ(ReadFile("bank.zel"), flippedBank) << c.args.back();
    }
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"flip", "bank.zel", "--from", "0"}, {"flip", "bank.zel", "--from", "0", "--horizontal", "--vertical"},
             {"resize", "bank.zel", "--width", "2"}}) {
        const auto r = Zeltool(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("Usage:"), std::string::npos) << r.err;
    }
}

// Requests for help and version are answered with status 0 even when the rest of the command line
// is incomplete, as with merge, which otherwise needs an output name. The last part checks that
// output which could not be written is not reported as success.
TEST_F(ZeltoolRun, HelpVersionAndAFailingStandardOutput) {
    auto r = Zeltool({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "zeltool 1.0.0.1\n");
    // Anywhere, before a command's words are asked for.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"info", "--version"}, {"export", "--version", "--sheet"}}) {
        r = Zeltool(args);
        EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
        EXPECT_EQ(r.out, "zeltool 1.0.0.1\n") << args[0];
    }
    r = Zeltool({"merge", "--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("NAME<n>.raw"), std::string::npos);
    EXPECT_NE(r.out.find("OUTPUT"), std::string::npos);
    r = Zeltool({"--help"});
    EXPECT_NE(r.out.find("zeltool split BANK"), std::string::npos);
    // /dev/full is a device that refuses each write as if the disk were full. It isn't there on
    // every system, so this part runs only where it exists.
    if (Exists("/dev/full")) {
        r = Zeltool({"info", "bank.zel"}, "/dev/full");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "zeltool: cannot write to standard output\n");
    }
}

}  // namespace
