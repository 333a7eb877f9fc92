#include "cli/ZelTool.h"

#include <getopt.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/DialogDriver.h"
#include "common/Resources.h"
#include "common/Series.h"
#include "pcxtint/TintDlg.h"
#include "zelmerge/MergeDlg.h"
#include "zelsplit/SplitDlg.h"

namespace zeltool {

namespace {

constexpr const char* kUsage =
    "Usage:\n"
    "  zeltool info  BANK                                   the bank check alone\n"
    "  zeltool split BANK   [--base NAME] [--from N] [--to N]\n"
    "  zeltool merge OUTPUT --width W --height H [--base NAME] [--from N] [--to N]\n"
    "  zeltool tint  PALETTE [--base NAME] [--from N] [--to N]\n"
    "Common options: -C DIR (work in DIR, where the numbered series lies), --help, --version\n"
    "'zeltool COMMAND --help' tells what each command reads and writes.\n"
    "Exit status: 0 done, 1 the check refused or the operation fell short, 2 usage error or refused value.\n";

const std::map<std::string, const char*> kCommandHelp = {
    {"info",
     "zeltool info BANK\n"
     "Reads the 12-byte header of the ZEL image bank BANK and prints what it holds\n"
     "(\"N images (W x H)\") and the range line of the whole bank. Writes nothing.\n"},
    {"split",
     "zeltool split BANK [--base NAME] [--from N] [--to N]\n"
     "Reads the ZEL image bank BANK and writes images N ... M as raw files NAME<n>.raw in the\n"
     "current folder (or -C DIR): image n goes to NAME<n>.raw, W x H bytes, one byte per pixel,\n"
     "row by row, no header. Existing raw files of those names are overwritten.\n"
     "NAME: at most 4 letters, digits or underscores (default: empty, so 0.raw, 1.raw, ...).\n"
     "--from defaults to 0, --to to the bank's last image.\n"},
    {"merge",
     "zeltool merge OUTPUT --width W --height H [--base NAME] [--from N] [--to N]\n"
     "Reads the raw files NAME<n>.raw, n = N ... M, from the current folder (or -C DIR); each must\n"
     "hold exactly W x H bytes (W and H at most 65535). Packs them, in ascending order, into the\n"
     "new ZEL image bank OUTPUT: raw file N becomes image 0. An existing OUTPUT is replaced only\n"
     "once the new bank is complete.\n"
     "NAME: at most 4 letters, digits or underscores (default: empty). --from defaults to 0,\n"
     "--to to --from; both at most 9999.\n"},
    {"tint",
     "zeltool tint PALETTE [--base NAME] [--from N] [--to N]\n"
     "Reads the 256-colour RIFF palette file PALETTE and writes its colours into the last 768\n"
     "bytes of each existing PCX file NAME<n>.pcx, n = N ... M, in the current folder (or -C DIR).\n"
     "Nothing else of a PCX file changes; missing files are skipped.\n"
     "NAME: at most 4 letters, digits or underscores (default: empty). --from defaults to 0,\n"
     "--to to --from; both at most 999.\n"},
};

struct Options {
    std::optional<std::string> base, from, to, width, height, dir;
    bool help = false;
    bool version = false;
    std::vector<std::string> positional;
};

enum LongOption : int { kBase = 256, kFrom, kTo, kWidth, kHeight, kHelp, kVersion };

std::optional<Options> Parse(int argc, char** argv, std::FILE* err) {
    static const option kLong[] = {
        {"base", required_argument, nullptr, kBase},     {"from", required_argument, nullptr, kFrom},
        {"to", required_argument, nullptr, kTo},         {"width", required_argument, nullptr, kWidth},
        {"height", required_argument, nullptr, kHeight}, {"help", no_argument, nullptr, kHelp},
        {"version", no_argument, nullptr, kVersion},     {"directory", required_argument, nullptr, 'C'},
        {nullptr, 0, nullptr, 0},
    };
    Options o;
    optind = 0;  // getopt starts afresh on every call (tests run zeltool more than once)
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, ":C:h", kLong, nullptr)) != -1) {
        switch (c) {
            case kBase: o.base = optarg; break;
            case kFrom: o.from = optarg; break;
            case kTo: o.to = optarg; break;
            case kWidth: o.width = optarg; break;
            case kHeight: o.height = optarg; break;
            case 'C': o.dir = optarg; break;
            case 'h':
            case kHelp: o.help = true; break;
            case kVersion: o.version = true; break;
            case ':':
                PutLine(err, std::string("zeltool: option ") + (optopt ? std::string("-") + static_cast<char>(optopt)
                                                                        : std::string(argv[optind - 1])) +
                                 " needs a value");
                return std::nullopt;
            default:
                PutLine(err, std::string("zeltool: unknown option ") + argv[optind - 1]);
                return std::nullopt;
        }
    }
    for (int i = optind; i < argc; ++i) o.positional.emplace_back(argv[i]);
    return o;
}

std::string Or(const std::optional<std::string>& value, const std::string& fallback) {
    return value ? *value : fallback;
}

// Fills the fields, presses Do, and prints the status lines and the result message.
int FillAndDo(DialogDriver& d, const std::vector<Field>& fields, const std::vector<int>& statusLines, std::FILE* out,
              std::FILE* err) {
    if (!d.Fill(fields, err)) return kExitUsage;
    const auto result = d.Do(err);  // "Invalid data" goes to err when the check refuses
    for (int id : statusLines) PutLine(out, d.Text(id));
    if (!result) return kExitShort;
    PutLine(out, *result);
    return d.Dlg().LastDo() == tool::CToolDlg::DoOutcome::Done ? kExitOk : kExitShort;
}

// Each command's dialog and its fields in tab order.
int RunCommand(const std::string& command, const std::string& file, const Options& o, std::FILE* out,
               std::FILE* err) {
    const std::string from = Or(o.from, "0");
    const auto base = [&] { return Or(o.base, ""); };
    if (command == "info" || command == "split") {
        using namespace zelsplit;
        CSplitDlg dlg;
        DialogDriver d(dlg);
        std::vector<Field> fields = {{IDC_ZELNAME, [&] { return file; }}};
        if (command == "info") {
            if (!d.Fill(fields, err)) return kExitUsage;
            const bool ok = dlg.CheckBankHeader();
            PutLine(out, d.Text(IDC_ZELINFO));
            PutLine(out, d.Text(IDC_RANGE));
            return ok ? kExitOk : kExitShort;
        }
        fields.push_back({IDC_RAWNAME, base});
        fields.push_back({IDC_FROM, [&] { return from; }});
        // By now the bank check has set the largest index: the whole bank by default.
        fields.push_back({IDC_TO, [&] { return Or(o.to, tool::Num(dlg.m_nMax)); }});
        return FillAndDo(d, fields, {IDC_ZELINFO, IDC_RANGE}, out, err);
    }
    if (command == "merge") {
        using namespace zelmerge;
        CMergeDlg dlg;
        DialogDriver d(dlg);
        return FillAndDo(d,
                         {{IDC_RAWNAME, base},
                          {IDC_FROM, [&] { return from; }},
                          {IDC_TO, [&] { return Or(o.to, from); }},
                          {IDC_ZELNAME, [&] { return file; }},
                          {IDC_WIDTH, [&] { return *o.width; }},
                          {IDC_HEIGHT, [&] { return *o.height; }}},
                         {IDC_RANGE}, out, err);
    }
    using namespace pcxtint;
    CTintDlg dlg;
    DialogDriver d(dlg);
    return FillAndDo(d,
                     {{IDC_PALNAME, [&] { return file; }},
                      {IDC_PCXNAME, base},
                      {IDC_FROM, [&] { return from; }},
                      {IDC_TO, [&] { return Or(o.to, from); }}},
                     {IDC_PALINFO, IDC_RANGE}, out, err);
}

int Usage(std::FILE* err, const std::string& why) {
    PutLine(err, "zeltool: " + why);
    std::fputs(kUsage, err);
    return kExitUsage;
}

// Standard output must have taken everything: a closed pipe or a full disk is an error.
int Finish(int status, std::FILE* out, std::FILE* err) {
    if (std::fflush(out) != 0 || std::ferror(out)) {
        PutLine(err, "zeltool: cannot write to standard output");
        return kExitUsage;
    }
    return status;
}

}  // namespace

int Run(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const auto parsed = Parse(argc, argv, err);
    if (!parsed) return Usage(err, "see the usage below");
    const Options& o = *parsed;
    const std::string command = o.positional.empty() ? "" : o.positional[0];

    if (o.version) return Finish(PutLine(out, std::string("zeltool ") + tool::kVersion) ? kExitOk : kExitUsage, out, err);
    if (o.help) {
        const auto it = kCommandHelp.find(command);
        std::fputs(it != kCommandHelp.end() ? it->second : kUsage, out);
        return Finish(kExitOk, out, err);
    }
    if (command.empty()) return Usage(err, "no command given");
    if (!kCommandHelp.count(command)) return Usage(err, "unknown command " + command);
    if (o.positional.size() != 2) return Usage(err, command + " takes one file name");
    const bool series = command != "info";
    if (!series && (o.base || o.from || o.to)) return Usage(err, "info takes no --base, --from or --to");
    if (command == "merge" && (!o.width || !o.height)) return Usage(err, "merge needs --width and --height");
    if (command != "merge" && (o.width || o.height)) return Usage(err, "only merge takes --width and --height");
    if (o.dir) {
        std::error_code ec;
        std::filesystem::current_path(*o.dir, ec);
        if (ec) {
            PutLine(err, "zeltool: cannot work in " + *o.dir + ": " + ec.message());
            return kExitUsage;
        }
    }
    return Finish(RunCommand(command, o.positional[1], o, out, err), out, err);
}

}  // namespace zeltool
