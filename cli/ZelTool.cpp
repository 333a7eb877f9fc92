/*
 * Runs one zeltool command from the command line to its exit status. Run lets Parse turn the
 * arguments into Options, answers version and help, settles the working folder and the palette
 * format, checks the range bounds, and hands the rest to RunCommand. That either fills a job for
 * the PNG, edit, palette, sort, recolour or repair code, or fills a dialog's fields and drives it
 * as a user would. Values stay text in Options until the command that takes them reads them, with
 * refusals written to err. Finish then checks that standard output took the text.
 */
#include "cli/ZelTool.h"

#include <new>

#include <CLI/CLI.hpp>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/ColourWords.h"
#include "cli/DialogDriver.h"
#include "cli/EditBank.h"
#include "cli/PaletteCommand.h"
#include "cli/Recolour.h"
#include "cli/SortCommand.h"
#include "cli/PngBridge.h"
#include "cli/RepairBank.h"
#include "io/FileIo.h"
#include "tool/Resources.h"
#include "tool/Series.h"
#include "tool/UnsignedParse.h"
#include "picture/ImageOps.h"
#include "picture/PaletteFile.h"
#include "picture/PaletteFormats.h"
#include "pcxtint/TintDlg.h"
#include "zelmerge/MergeDlg.h"
#include "zelsplit/SplitDlg.h"
#include "zel/ZelLayout.h"

namespace zeltool {

namespace {

// Printed in full for --help without a command and after a command line that Parse refuses. It is
// kept by hand beside the options Parse declares, so an option added or renamed there has to be
// changed here and in kCommandHelp too.
constexpr const char* kUsage =
    "Usage:\n"
    "  zeltool info  BANK                                   the bank check, then every image\n"
    "  zeltool split BANK   [--base NAME] [--from N] [--to N]\n"
    "  zeltool merge OUTPUT --width W --height H [--base NAME] [--from N] [--to N]\n"
    "  zeltool tint  PALETTE [--base NAME] [--from N] [--to N]\n"
    "  zeltool export BANK [--base NAME] [--from N] [--to N] [--palette FILE] [--opaque] [--compression C]\n"
    "  zeltool export BANK --sheet FILE [--columns C] [--scale S] [--from N] [--to N] [--palette FILE] [--opaque]\n"
    "                     [--compression C]\n"
    "  zeltool export BANK --gif FILE [--fps F] [--scale S] [--from N] [--to N] [--palette FILE] [--opaque]\n"
    "                     [--cycle LO-HI:RATE[,...]]\n"
    "  zeltool import OUTPUT [--base NAME] [--from N] [--to N] [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
    "  zeltool import OUTPUT --sheet FILE --width W --height H [--count N] [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
    "  zeltool import OUTPUT --gif FILE [--count N] [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
    "  zeltool replace BANK INDEX FILE.png [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
    "  zeltool insert  BANK INDEX FILE.png... [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
    "  zeltool delete  BANK --from N [--to M]\n"
    "  zeltool move    BANK --from N [--to M] --before K\n"
    "  zeltool flip    BANK --from N [--to M] --horizontal|--vertical\n"
    "  zeltool resize  BANK --width W --height H [--anchor center|n|ne|e|se|s|sw|w|nw]\n"
    "  zeltool repair  BANK OUT [--blank]\n"
    "  zeltool palette IN [OUT] [--format riff|jasc|gpl|act|txt|hex|png] [--set I=#RRGGBB,...] [--swap A,B]\n"
    "                  [--ramp LO-HI[:oklab|srgb]] [--reserve LIST]\n"
    "  zeltool recolour BANK --from PALETTE --to PALETTE [--output OUT] [COLOUR OPTIONS]\n"
    "  zeltool sort BANK --palette PALETTE --by lightness|hue|use --palette-out OUT [--range LO-HI]\n"
    "               [--reserve LIST] [--format WORD] [--output BANK2]\n"
    "Colour options: --reserve LIST (e.g. 240-255,7), --dither [ordered|fs], --dither-amount A\n"
    "Common options: -C DIR (work in DIR, where the numbered series lies), --help, --version,\n"
    "  --palette-format riff|jasc|gpl|act|vga|txt|hex|png|pcx (how each palette read is taken, where\n"
    "  its content can't tell: 768 bytes are a Photoshop colour table or a 6-bit VGA palette)\n"
    "A command that replaces a file (replace, insert, delete, move, flip, resize, recolour, sort, palette OUT,\n"
    "repair OUT) refuses one its user may not write unless --force, and waits for another zeltool writing it.\n"
    "'zeltool COMMAND --help' tells what each command reads and writes.\n"
    "Exit status: 0 done, 1 the check refused or the operation fell short, 2 usage error or refused value.\n";

// Keyed by the subcommand names Parse registers; Run looks the command up here for --help and
// falls back to kUsage for a name without an entry. The figures in the texts, such as 1 ... 60 for
// --fps, are typed out, so they have to follow the constants that bound the options.
const std::map<std::string, const char*> kCommandHelp = {
    {"info",
     "zeltool info BANK\n"
     "Reads the 12-byte header of the ZEL image bank BANK and prints what it holds\n"
     "(\"N images (W x H)\") and the range of raw files that split would write by default.\n"
     "Then every image's table entry and records: where any is wrong, a second line says what,\n"
     "and which images lie past the file's end or break the format, in runs with the reason of\n"
     "each (zeltool repair keeps the whole ones), and the exit status is 1. Writes nothing.\n"},
    {"repair",
     "zeltool repair BANK OUT [--blank]\n"
     "Writes the new ZEL image bank OUT of every image of BANK that decodes whole, in order, each\n"
     "with its stored records byte for byte, and names each image left out and why. With --blank\n"
     "each broken image keeps its place as an empty image, so that the others keep their indices.\n"
     "BANK is only read, whatever its header and table claim; OUT must be another file. Exit\n"
     "status 1 when not one image is whole (nothing is written).\n"},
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
    {"export",
     "zeltool export BANK [--base NAME] [--from N] [--to N] [--palette FILE] [--opaque] [--compression C]\n"
     "zeltool export BANK --sheet FILE [--columns C] [--scale S] [--from N] [--to N] [--palette FILE] [--opaque]\n"
     "                   [--compression C]\n"
     "zeltool export BANK --gif FILE [--fps F] [--scale S] [--from N] [--to N] [--palette FILE] [--opaque]\n"
     "                   [--cycle LO-HI:RATE[,...]]\n"
     "Writes images N ... M of the ZEL image bank BANK as indexed PNG files NAME<n>.png in the\n"
     "current folder (or -C DIR), or all of them into the one PNG file FILE: a sheet of C columns\n"
     "(default 16) of cells of the bank's size, filled left to right, then top to bottom; cells\n"
     "left over are index 0. Every pixel keeps its index: the PNG has all 256 palette entries and\n"
     "index 0 is transparent (--opaque: no transparency).\n"
     "--gif FILE: the images as the frames of an animated GIF instead, looping for ever, F frames a\n"
     "second (1 ... 60, default 10; GIF counts delays in hundredths of a second), each frame the\n"
     "image's exact indices with the palette as its colour table and index 0 transparent unless\n"
     "--opaque; each frame is cleared before the next is shown.\n"
     "--scale S (1 ... 16) makes a sheet or a GIF larger to share: each pixel becomes an S x S block\n"
     "of the same index, so that the indices stay exact.\n"
     "--cycle LO-HI:RATE,...: one image (--from N --to N) with its palette cycling, as a game cycles\n"
     "water or fire: entries LO ... HI rotate by one RATE times a second (a negative RATE the other\n"
     "way). One frame per step until the palette is back where it began, each with its palette as\n"
     "its colour table and the delay its rate gives.\n"
     "--palette FILE: the colours, from a palette file of any format zeltool palette reads (told by\n"
     "content); without it, index i is gray (i, i, i). The indices past a palette's count are black.\n"
     "--compression default|fast|best|none: how hard the PNG files are deflated; default is zlib's\n"
     "level 6, as PIL and most programs write; every one keeps exactly the same indices.\n"
     "NAME: at most 4 letters, digits or underscores (default: empty). --from defaults to 0,\n"
     "--to to the bank's last image. An image that breaks the format is skipped and named.\n"},
    {"import",
     "zeltool import OUTPUT [--base NAME] [--from N] [--to N] [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
     "zeltool import OUTPUT --sheet FILE --width W --height H [--count N] [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
     "zeltool import OUTPUT --gif FILE [--count N] [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
     "Builds the ZEL image bank OUTPUT from the PNG files NAME<n>.png, n = N ... M, in the current\n"
     "folder (or -C DIR), all of one width and height (at most 65535), or from the first N cells of\n"
     "W x H of the sheet FILE (default: all of them), or from the first N frames of the GIF FILE\n"
     "(default: all), each composed on the GIF's screen as a viewer shows it (its place, its\n"
     "transparent index, the disposal of the frame before) and as large as the screen. A GIF's\n"
     "colour table is its palette, its transparent index the background. Each pixel keeps the\n"
     "colour it shows:\n"
     "--palette FILE (a palette file of any format zeltool palette reads) names the colours the indices\n"
     "stand for; without it a series is held against its first file's own palette, a sheet\n"
     "against its own and a GIF against its global colour table. A palette PNG (1, 2, 4 or 8 bits) whose indices have those colours keeps its\n"
     "indices as stored; one whose palette a paint program reordered or shrank is matched by colour,\n"
     "and named on standard error. 8-bit grayscale values are indices (the grayscale ramp), and\n"
     "files of colours, with --palette, are matched by colour: RGB and RGBA, grayscale of 1, 2 or 4\n"
     "bits, grayscale with alpha, and 16 bits a channel of any kind (a widened 8-bit value exactly,\n"
     "others rounded to the nearest). Where a colour is at several indices, the lowest is taken.\n"
     "Index 0 is the background: a see-through pixel is 0, and an opaque one is never 0 in a file\n"
     "that has transparency; in a file without any, entry 0's colour is 0.\n"
     "A colour the palette lacks, or a partly transparent pixel, is refused with its place, unless\n"
     "--remap: such colours go to their nearest palette colour (OKLab), alpha below 128 is index 0;\n"
     "--dither adds Floyd-Steinberg error diffusion in linear light (--dither fs, the same);\n"
     "--dither ordered an 8 x 8 Bayer pattern, the same for a colour wherever it stands, so that the\n"
     "frames of an animation don't shimmer; --dither-amount A (0 ... 1, default 1) scales either.\n"
     "A colour that is in the palette never moves. --reserve LIST (e.g. 240-255,7): indices that\n"
     "remap and dither never give (a game's cycling colours, its interface); an exact colour takes\n"
     "one only where no other index but 0 has it, and the note says so.\n"
     "--from defaults to 0, --to to the last n for which every file from N on exists (at most\n"
     "9999). OUTPUT is written only when every file was accepted, and replaced only once the new\n"
     "bank is complete: the same bank as a pack of raw files with those indices.\n"},
    {"replace",
     "zeltool replace BANK INDEX FILE.png [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
     "Replaces image INDEX of the ZEL image bank BANK with the PNG file FILE.png, which must have\n"
     "the bank's width and height. Its pixels take their indices as import gives them: by colour\n"
     "against --palette FILE (without it, the file's indices as stored), --remap, --dither and\n"
     "--reserve as there. Every other image keeps its stored records byte for byte. BANK is replaced only once\n"
     "the new bank is complete; a refusal leaves it as it was.\n"},
    {"insert",
     "zeltool insert BANK INDEX FILE.png... [--palette FILE] [--remap] [COLOUR OPTIONS]\n"
     "Inserts the PNG files, in the order given, before image INDEX of the ZEL image bank BANK\n"
     "(INDEX may be the bank's count, to append). Their pixels as for replace.\n"},
    {"palette",
     "zeltool palette IN [OUT] [--format riff|jasc|gpl|act|txt|hex|png]\n"
     "Reads the palette file IN, told by its content: a RIFF palette, an 8-bit PCX file, JASC-PAL,\n"
     "a GIMP palette (.gpl), a Photoshop colour table (.act, 768 or 772 bytes), a Paint.NET palette\n"
     "(.txt), a list of hex colours, a PNG file (an indexed file's palette, or the at most 256\n"
     "colours of any other in the order they first appear) or 768 bytes of 6-bit VGA values.\n"
     "Without OUT it prints the format, the number of colours and every colour that stands at more\n"
     "than one index. With OUT it writes the palette in --format, or in the format OUT's extension\n"
     "names (.pal: a RIFF palette; a JASC-PAL file needs --format jasc); alpha and a transparent\n"
     "index are kept where the format holds them. OUT is replaced only once it is complete.\n"
     "Before it writes OUT: --set I=#RRGGBB,... gives entries their colours; --swap A,B swaps two\n"
     "entries; --ramp LO-HI[:oklab|srgb] makes the entries between LO and HI a gradient from LO's\n"
     "colour to HI's, in OKLab (the default) or in sRGB, leaving --reserve LIST's entries as they\n"
     "are; in that order. An entry past the palette's count takes the count up to it. The indices\n"
     "of a bank are not touched: zeltool sort moves the palette and a bank's indices together.\n"},
    {"sort",
     "zeltool sort BANK --palette PALETTE --by lightness|hue|use --palette-out OUT [--range LO-HI]\n"
     "             [--reserve LIST] [--format WORD] [--output BANK2]\n"
     "Sorts the entries LO-HI of PALETTE (by default 1 to its last) by OKLab lightness (darkest\n"
     "first), hue (the grays first, then red, yellow, green, blue) or use (the pixels of BANK that\n"
     "use each, most first), and moves every index of BANK's images with its colour, so that\n"
     "every pixel keeps its colour. Index 0, the background, and the --reserve LIST entries stay\n"
     "where they are; entries that tie keep their order, so a second sort changes nothing. The\n"
     "sorted palette is written to OUT (in --format, or the format OUT's extension names), then\n"
     "the bank (--output BANK2: written there, BANK unchanged), each only once it is complete.\n"},
    {"recolour",
     "zeltool recolour BANK --from PALETTE --to PALETTE [--output OUT] [COLOUR OPTIONS]\n"
     "Moves the ZEL image bank BANK from one palette to another: each index's colour in --from goes\n"
     "to the index of --to that has it, or else to its nearest colour there (OKLab); 0 stays 0 and\n"
     "no other index becomes 0. --reserve LIST: indices it never gives but to an exact colour.\n"
     "Without --dither the table of 256 indices is applied to the stored records; with --dither\n"
     "(ordered or fs, --dither-amount) each image is decoded and dithered. The bank is replaced only\n"
     "once the new one is complete (--output OUT: written to OUT, BANK unchanged).\n"},
    {"delete",
     "zeltool delete BANK --from N [--to M]\n"
     "Deletes images N ... M (--to defaults to --from) of the ZEL image bank BANK; the images after\n"
     "them move up. BANK is replaced only once the new bank is complete.\n"},
    {"move",
     "zeltool move BANK --from N [--to M] --before K\n"
     "Moves images N ... M (--to defaults to --from) of the ZEL image bank BANK before image K, as\n"
     "the bank is now (K may be the bank's count: to the end). The images keep their stored\n"
     "records byte for byte.\n"},
    {"flip",
     "zeltool flip BANK --from N [--to M] --horizontal|--vertical\n"
     "Flips images N ... M (--to defaults to --from) of the ZEL image bank BANK left to right\n"
     "(--horizontal) or top to bottom (--vertical). BANK is replaced only once the new bank is\n"
     "complete.\n"},
    {"resize",
     "zeltool resize BANK --width W --height H [--anchor center|n|ne|e|se|s|sw|w|nw]\n"
     "Gives every image of the ZEL image bank BANK a canvas of W x H pixels (1 ... 65535). Each\n"
     "image keeps its place at the anchor: a corner (ne, se, sw, nw), the middle of a side (n, e,\n"
     "s, w) or the centre (the default), where an odd pixel is added or cut on the right and at\n"
     "the bottom. What falls outside is cut off; new room is index 0. BANK is replaced only once\n"
     "the new bank is complete.\n"},
};

// The fastest a GIF is played: GIF counts delays in hundredths of a second.
constexpr std::uint32_t kMaxFps = 60;

// The commands RunEdit handles. RunCommand treats a name that none of its tests match as tint, so
// an edit command added to Parse but not listed here would end up in the tint dialog.
bool IsEdit(const std::string& command) {
    return command == "replace" || command == "insert" || command == "delete" || command == "move" ||
           command == "flip" || command == "resize";
}

// One command line after parsing, shared by the commands, so that a member means something only
// for the commands whose options Parse binds to it. An empty optional is an option not given,
// which differs from one given as an empty text; defaults are filled in later by the code that
// uses the value.
struct Options {
    std::string command;
    std::optional<std::string> base, from, to, width, height, dir, palette, sheet, columns, count, before, gif, fps, scale;
    std::optional<std::string> compression, paletteFormat;
    bool opaque = false;
    bool blank = false;
    bool remap = false;
    // fromPalette and toPalette take recolour's --from and --to. They are kept apart from the
    // members for a range because Run insists that those are numbers.
    std::optional<std::string> dither, ditherAmount, reserve, format, fromPalette, toPalette, output, cycle, anchor;
    std::optional<std::string> set, swap, ramp, by, range, paletteOut;
    bool horizontal = false, vertical = false;
    bool force = false;  // --force: a read-only file replaced too
    bool help = false;
    bool version = false;
    std::vector<std::string> files;  // the command's own words: its bank, index, pictures
};

// What went wrong with the command line, and how the run goes on.
struct Parsed {
    // Empty when the command line is refused; the reason is then in error, either CLI11's message
    // or one for a rule that Parse checks itself.
    std::optional<Options> options;
    std::string error;  // a usage error: CLI11's words
};

// The command line in CLI11's terms: a subcommand per command with the options it takes, and
// the rules between them as `needs` and `excludes`. Every value is read as text: each command
// checks its own, as its dialog would. An option given twice takes its last value; -C,
// --help and --version may stand anywhere.
Parsed Parse(int argc, char** argv) {
    // The options below are bound to this object and to the locals after it by address, so these
    // have to stay in place until the parse and the copying after it are done.
    Options o;
    // --version answers before any command's words are asked for (CLI11 would first want a
    // command's required words: "zeltool info --version" is no usage error).
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // After a bare -- the rest are plain words, so a file named --version behind it does not
        // ask for the version.
        if (arg == "--") break;
        if (arg == "--version") {
            // Nothing else on the line is looked at: even an unknown command beside --version gets
            // the version.
            o.version = true;
            return {o, {}};
        }
    }
    CLI::App app("zeltool");
    app.set_help_flag("-h,--help");
    // Lets an option that a subcommand doesn't know be sought on the app, which is how -C works
    // after the command's name. Subcommands take this setting over when they are created, so it is
    // set before the first one.
    app.fallthrough();
    app.add_flag("--version", o.version);
    // Each text option with the member its value goes to. Several commands share a member, --from
    // of split and of merge for instance, so values are copied after the parse, and only from
    // options that were given.
    std::vector<std::pair<CLI::Option*, std::optional<std::string>*>> texts;
    const auto text = [&](CLI::App* on, const char* names, std::optional<std::string>& into) {
        CLI::Option* option = on->add_option(names);
        option->type_name("TEXT")->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        texts.emplace_back(option, &into);
        return option;
    };
    text(&app, "-C,--directory", o.dir);
    text(&app, "--palette-format", o.paletteFormat);
    // Each command and its words (the last of insert is one picture or more).
    std::map<std::string, std::vector<CLI::Option*>> words;
    std::vector<std::string> pictures;  // a word of many values is bound to a vector
    std::string ditherWord;
    std::vector<CLI::Option*> ditherFlags;
    // Registers a command with its plain words, each of them required, and remembers the word
    // options in order; their results become the files of Options once the line is parsed.
    const auto command = [&](const char* name, std::vector<const char*> names) {
        CLI::App* sub = app.add_subcommand(name);
        sub->set_help_flag("-h,--help");
        for (std::size_t i = 0; i < names.size(); ++i) {
            // The last word of insert collects into pictures; any other word takes a single value.
            // For insert b.zel 3 x.png y.png the words are the bank, the index and two pictures.
            const bool many = std::string(name) == "insert" && i + 1 == names.size();
            words[name].push_back((many ? sub->add_option(names[i], pictures) : sub->add_option(names[i]))->required());
        }
        return sub;
    };
    const auto series = [&](CLI::App* sub) {
        // The order base, from, to is relied on by callers: export takes element 0 as --base, and
        // import unpacks all three to exclude them from --sheet and --gif.
        return std::array<CLI::Option*, 3>{text(sub, "--base", o.base), text(sub, "--from", o.from), text(sub, "--to", o.to)};
    };
    // --dither is a flag that may name its kind: --dither=ordered (JoinDitherWords makes
    // "--dither ordered" so); bare, it is Floyd-Steinberg. --reserve goes with it.
    const auto dithers = [&](CLI::App* sub) {
        // One string serves the --dither of whichever command runs, while ditherFlags keeps each
        // command's own flag to be asked after the parse.
        std::string* word = &ditherWord;
        CLI::Option* dither = sub->add_flag("--dither{fs}", *word)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        ditherFlags.push_back(dither);
        // An amount scales a dither, so it is refused without --dither; --reserve stands alone
        // because it limits a plain nearest-colour match as well.
        text(sub, "--dither-amount", o.ditherAmount)->needs(dither);
        text(sub, "--reserve", o.reserve);
    };
    const auto colours = [&](CLI::App* sub) {
        text(sub, "--palette", o.palette);
        CLI::Option* remap = sub->add_flag("--remap", o.remap);
        dithers(sub);
        // dithers has just added this command's flag, so back() is that one. Here dithering is
        // part of remapping and is refused without --remap; recolour calls dithers directly and
        // has no such tie.
        ditherFlags.back()->needs(remap);
    };

    command("info", {"bank"});
    series(command("split", {"bank"}));
    {
        CLI::App* merge = command("merge", {"output"});
        series(merge);
        // Raw files carry no header, so the size can't be read from them and has to be given.
        // RunCommand reads both values without a test for that reason.
        text(merge, "--width", o.width)->required();
        text(merge, "--height", o.height)->required();
    }
    series(command("tint", {"palette"}));
    {
        CLI::App* exp = command("export", {"bank"});
        CLI::Option* base = series(exp)[0];
        text(exp, "--palette", o.palette);
        exp->add_flag("--opaque", o.opaque);
        // --base names a numbered series; --sheet and --gif write one file with its own name, so
        // neither goes together with it.
        CLI::Option* sheet = text(exp, "--sheet", o.sheet)->excludes(base);
        text(exp, "--columns", o.columns)->needs(sheet);
        // A run writes a sheet or an animation, not both. CLI11 makes an exclusion mutual, so
        // naming the sheet here is enough for either order on the line.
        CLI::Option* gif = text(exp, "--gif", o.gif)->excludes(sheet)->excludes(base);
        text(exp, "--fps", o.fps)->needs(gif);
        text(exp, "--cycle", o.cycle)->needs(gif);
        // --scale goes with --sheet or --gif: checked below.
        text(exp, "--scale", o.scale);
        text(exp, "--compression", o.compression)->excludes(gif);
    }
    {
        CLI::App* imp = command("import", {"output"});
        const auto [base, from, to] = series(imp);
        colours(imp);
        CLI::Option* sheet = text(imp, "--sheet", o.sheet)->excludes(base)->excludes(from)->excludes(to);
        CLI::Option* width = text(imp, "--width", o.width)->needs(sheet);
        CLI::Option* height = text(imp, "--height", o.height)->needs(sheet);
        // --width and --height need the sheet and the sheet needs them, so the three come together
        // or not at all. RunImport relies on it when it reads width and height without a test.
        sheet->needs(width)->needs(height);
        // No size goes with a GIF: its images are as large as its screen.
        text(imp, "--gif", o.gif)->excludes(sheet)->excludes(base)->excludes(from)->excludes(to);
        text(imp, "--count", o.count);  // with --sheet or --gif: checked below
    }
    // --force on every command that replaces a file the user names.
    const auto forced = [&](CLI::App* sub) {
        sub->add_flag("--force", o.force);
        return sub;
    };
    colours(forced(command("replace", {"bank", "index", "picture"})));
    colours(forced(command("insert", {"bank", "index", "pictures"})));
    {
        CLI::App* del = forced(command("delete", {"bank"}));
        text(del, "--from", o.from)->required();
        text(del, "--to", o.to);
    }
    forced(command("repair", {"bank", "output"}))->add_flag("--blank", o.blank);
    {
        // Built by hand because the command helper makes each word required and OUT is optional
        // here. The words are still listed in the order IN, OUT, since RunCommand takes a second
        // file as OUT.
        CLI::App* palette = forced(app.add_subcommand("palette"));
        palette->set_help_flag("-h,--help");
        words["palette"].push_back(palette->add_option("in")->required());
        CLI::Option* outFile = palette->add_option("out");
        words["palette"].push_back(outFile);
        // These options shape the file written, so without OUT they are refused instead of being
        // ignored.
        text(palette, "--format", o.format)->needs(outFile);
        text(palette, "--set", o.set)->needs(outFile);
        text(palette, "--swap", o.swap)->needs(outFile);
        text(palette, "--ramp", o.ramp)->needs(outFile);
        text(palette, "--reserve", o.reserve)->needs(outFile);
        // forced added --force before OUT was declared, so the option is fetched by name to tie it
        // to OUT.
        palette->get_option("--force")->needs(outFile);
    }
    {
        CLI::App* sort = forced(command("sort", {"bank"}));
        text(sort, "--palette", o.palette)->required();
        text(sort, "--by", o.by)->required();
        text(sort, "--palette-out", o.paletteOut)->required();
        text(sort, "--range", o.range);
        text(sort, "--reserve", o.reserve);
        text(sort, "--format", o.format);
        text(sort, "--output", o.output);
    }
    {
        CLI::App* recolour = forced(command("recolour", {"bank"}));
        text(recolour, "--from", o.fromPalette)->required();
        text(recolour, "--to", o.toPalette)->required();
        text(recolour, "--output", o.output);
        dithers(recolour);
    }
    {
        CLI::App* move = forced(command("move", {"bank"}));
        text(move, "--from", o.from)->required();
        text(move, "--to", o.to);
        text(move, "--before", o.before)->required();
    }
    {
        CLI::App* flip = forced(command("flip", {"bank"}));
        text(flip, "--from", o.from)->required();
        text(flip, "--to", o.to);
        CLI::Option* horizontal = flip->add_flag("--horizontal", o.horizontal);
        // The exclusion covers both flags given; neither given is caught after the parse, so a
        // flip that gets past Parse has exactly one direction.
        flip->add_flag("--vertical", o.vertical)->excludes(horizontal);
    }
    {
        CLI::App* resize = forced(command("resize", {"bank"}));
        text(resize, "--width", o.width)->required();
        text(resize, "--height", o.height)->required();
        text(resize, "--anchor", o.anchor);
    }
    const auto given = [&] {
        // get_subcommands lists the commands met on the line, so command stays empty when there
        // was none. This runs in the error paths as well, because the help and error texts depend
        // on whether a command was recognised.
        for (const CLI::App* sub : app.get_subcommands()) o.command = sub->get_name();
    };
    // The joining has to come before the parse: a flag takes a value only after an equals sign,
    // and ordered as a separate word would count as one of the command's files.
    std::vector<std::string> joined = JoinDitherWords(argc, argv);
    std::vector<char*> args;
    // The pointers lead into the strings of joined, which must neither change nor go away before
    // the parse is over.
    for (std::string& w : joined) args.push_back(w.data());
    try {
        app.parse(static_cast<int>(args.size()), args.data());
    } catch (const CLI::CallForHelp&) {
        // A command's own --help is the command's text, whatever else is missing.
        given();
        // CLI11 derives CallForHelp from ParseError, so this handler stands before the general
        // one; the other way round, --help would end as a usage error.
        o.help = true;
        return {o, {}};
    } catch (const CLI::ParseError& e) {
        given();
        // Without a recognised command, the message names the word that stands where one was
        // expected. For zeltool -C art splt b.zel the loop passes over -C and art and reports
        // unknown command splt.
        if (o.command.empty()) {
            // The first word that is neither an option nor -C's folder names no command.
            for (int i = 1; i < argc; ++i) {
                const std::string word = argv[i];
                if (word == "-C" || word == "--directory") ++i;
                else if (!word.empty() && word[0] != '-') return {std::nullopt, "unknown command " + word};
            }
        }
        return {std::nullopt, e.what()};
    }
    given();
    for (auto& [option, into] : texts)
        if (option->count() > 0) *into = option->as<std::string>();
    // ditherWord alone can't tell a missing --dither from a given one, so the count decides
    // whether the option is set.
    for (const CLI::Option* dither : ditherFlags)
        if (dither->count() > 0) o.dither = ditherWord;
    // Flattens the words into one list in the order they were declared: replace b.zel 3 x.png
    // gives b.zel at 0, the index 3 at 1 and x.png at 2, the positions RunEdit and RunCommand
    // read.
    for (const CLI::Option* word : words[o.command])
        for (const std::string& w : word->results()) o.files.push_back(w);
    // Either of two options is enough here; needs called for both would ask for both together, so
    // this rule and the next are checked by hand.
    if (o.command == "import" && o.count && !o.sheet && !o.gif) return {std::nullopt, "--count goes with import --sheet or --gif"};
    if (o.command == "export" && o.scale && !o.sheet && !o.gif) return {std::nullopt, "--scale goes with export --sheet or --gif"};
    if (o.command == "flip" && !o.horizontal && !o.vertical) return {std::nullopt, "flip needs --horizontal or --vertical"};
    return {o, {}};
}

std::string Or(const std::optional<std::string>& value, const std::string& fallback) {
    return value ? *value : fallback;
}

// Fills the fields, presses Do, and prints the status lines and the result message.
int FillAndDo(DialogDriver& d, const std::vector<Field>& fields, const std::vector<int>& statusLines, std::FILE* out,
              std::FILE* err) {
    // A field refused while filling is a wrong value on the command line and exits 2; a run that
    // the dialog's check refuses, or that falls short, exits 1.
    if (!d.Fill(fields, err)) return kExitUsage;
    const auto result = d.Do(err);  // "Invalid data" goes to err when the check refuses
    // Printed before the result is looked at, so that a refused run still shows what the dialog
    // found.
    for (int id : statusLines) PutLine(out, d.Text(id));
    if (!result) return kExitShort;
    PutLine(out, *result);
    // A result message may also close a run that fell short, so the exit status comes from LastDo
    // and not from the message.
    return d.Dlg().LastDo() == tool::CToolDlg::DoOutcome::Done ? kExitOk : kExitShort;
}

// After the tint's own palette check refused a file: what it is, what tint takes, and how
// to make that of it.
std::string TintPaletteHint(const std::string& name) {
    const std::string takes = "tint writes a RIFF palette of 256 colours";
    const auto file = tool::ReadWholeFile(name);
    // A file that can't be opened becomes an empty PaletteRead and so takes the same message as
    // one with unknown content.
    const auto read = file ? picture::ReadPaletteFile(file->Bytes()) : picture::PaletteRead{};
    if (!read.palette) return "zeltool: " + name + ": not a palette zeltool reads; " + takes;
    const std::string what = std::string(picture::PaletteFormatName(read.palette->format)) + " of " + tool::Num(read.palette->count) +
                             (read.palette->count == 1 ? " colour" : " colours");
    // The conversion is offered only for 256 colours, the size tint takes: a JASC palette of 256
    // gets the command to type, one of 16 just its format and count.
    if (read.palette->count != picture::kPaletteEntries) return "zeltool: " + name + ": " + what + "; " + takes;
    return "zeltool: " + name + ": " + what + "; " + takes + ": zeltool palette " + name + " OUT.pal --format riff makes one";
}

// The header of the bank a file holds, where its first bytes are one.
std::optional<zel::ZelHeader> HeaderOf(const std::string& name) {
    auto file = tool::CFile::OpenRead(name);
    std::array<std::uint8_t, zel::kHeaderSize> bytes{};
    // A file shorter than the header gives nothing, the same as one that can't be opened, so
    // callers need only one test.
    if (!file || file->Read(bytes) != bytes.size()) return std::nullopt;
    return zel::ReadHeader(bytes);
}

// Whether the file a command reads can be opened; if not, says so on err with its name (the
// dialog's own "File not found" names nothing, and the fields after it would then be refused
// against a bank of no images).
bool Readable(const std::string& name, std::FILE* err) {
    const std::string why = tool::WhyNotReadable(name);
    if (why.empty()) return true;
    // The reason is recognised by its exact text, so the words WhyNotReadable uses for a missing
    // file and the ones compared here have to stay the same.
    PutLine(err, "zeltool: " + name + ": " + (why == "file not found" ? "File not found" : "cannot be read: " + why));
    return false;
}

// A number option, read as a dialog reads an edit and bounded as its range check bounds it.
std::optional<std::uint32_t> NumberOption(const std::string& name, const std::string& text, std::uint32_t lo, std::uint32_t hi,
                                          std::FILE* err) {
    const auto n = tool::ParseUnsigned(text);
    if (!n) {
        PutLine(err, Naming(name, text) + "Please enter a positive integer.");
        return std::nullopt;
    }
    // Both ends are allowed: with 1 to 60, 60 passes and 61 is refused. The two refusals stay
    // apart because the first is about text that is no number at all.
    if (*n < lo || *n > hi) {
        PutLine(err, Naming(name, text) + "Please enter an integer between " + tool::Num(lo) + " and " + tool::Num(hi) + ".");
        return std::nullopt;
    }
    return n;
}

// --dither, --dither-amount and --reserve, into `colours`; false, with the refusal on err.
bool DitherOptions(const Options& o, picture::ColourOptions& colours, std::FILE* err) {
    // Options not given leave the defaults in colours as they are. The first bad value ends the
    // reading, so one refusal is printed, not several.
    if (o.dither) {
        const auto dither = picture::ParseDither(*o.dither);
        if (!dither) {
            PutLine(err, Naming("--dither", *o.dither) + "Please name ordered, fs or none.");
            return false;
        }
        colours.dither = *dither;
    }
    if (o.ditherAmount) {
        const auto amount = picture::ParseAmount(*o.ditherAmount);
        if (!amount) {
            PutLine(err, Naming("--dither-amount", *o.ditherAmount) + "Please enter a number from 0 to 1.");
            return false;
        }
        colours.amount = *amount;
    }
    return ReserveOption(o.reserve, colours.reserved, err);
}

// --palette, --remap, --dither and --reserve of the commands that read PNG files.
bool ColourOptions(const Options& o, std::optional<picture::Palette>& palette, std::size_t& entries, std::string& name,
                   picture::ColourOptions& colours, std::FILE* err) {
    if (o.palette) {
        picture::Palette loaded{};
        // Loaded into a local first, so that palette and name are set only once the file has been
        // read. Without --palette they are left as the caller made them.
        if (!LoadPalette(*o.palette, loaded, err, &entries)) return false;
        palette = loaded;
        name = *o.palette;
    }
    colours.remap = o.remap;
    return DitherOptions(o, colours, err);
}

// export: the bank, base name and range are filled into zelsplit's dialog and checked as a
// dump checks them; then the images go to PNG instead of raw files.
int RunExport(const std::string& bank, const Options& o, std::FILE* out, std::FILE* err) {
    // Option values are read before the bank is touched, so a wrong one exits 2 even when the bank
    // is missing or damaged; a bank that can't be opened exits 1.
    ExportJob job;
    job.bank = bank;
    job.sheet = o.sheet;
    job.gif = o.gif;
    job.transparentZero = !o.opaque;
    // The gray ramp stands unless --palette replaces it below.
    job.palette = picture::GrayscalePalette();
    if (o.compression) {
        const auto compression = picture::PngCompressionOfWord(*o.compression);
        if (!compression) {
            PutLine(err, "zeltool: --compression " + *o.compression + ": say default, fast, best or none.");
            return kExitUsage;
        }
        job.compression = *compression;
    }
    if (o.palette && !LoadPalette(*o.palette, job.palette, err)) return kExitUsage;
    if (o.columns) {
        // At least 1, as a sheet needs a column to put its cells in; the upper bound is just the
        // largest 32-bit number.
        const auto columns = NumberOption("--columns", *o.columns, 1, 0xFFFFFFFFu, err);
        if (!columns) return kExitUsage;
        job.columns = *columns;
    }
    if (o.fps) {
        const auto fps = NumberOption("--fps", *o.fps, 1, kMaxFps, err);
        if (!fps) return kExitUsage;
        job.fps = *fps;
    }
    if (o.scale) {
        const auto scale = NumberOption("--scale", *o.scale, 1, convert::kMaxScale, err);
        if (!scale) return kExitUsage;
        job.scale = *scale;
    }
    if (o.cycle) {
        std::string why;
        const auto cycle = picture::ParseCycleRanges(*o.cycle, why);
        if (cycle) why = picture::CycleProblem(*cycle);
        // why gathers the refusals of both steps, and the use of cycle further down depends on it:
        // a failed parse has to leave words there.
        if (!why.empty()) {
            PutLine(err, Naming("--cycle", *o.cycle) + why + ".");
            return kExitUsage;
        }
        // The timing of a cycle is one image's: several would leave it in doubt.
        if (!o.from || !o.to || *o.from != *o.to) {
            PutLine(err, "--cycle writes one image with its palette cycling: name it with --from N --to N.");
            return kExitUsage;
        }
        job.cycle = *cycle;
    }
    if (!Readable(bank, err)) return kExitShort;
    using namespace zelsplit;
    // The dialog serves as a checker only: its fields take the bank and range and its header check
    // runs, but Do is never pressed, so no raw files are written.
    CSplitDlg dlg;
    DialogDriver d(dlg);
    const std::string from = Or(o.from, "0");
    // Each text is a function, called when its field's turn comes. The bank stands first, so that
    // the --to default can read the largest index it has set: for a bank of 40 images, 39.
    const std::vector<Field> fields = {{IDC_ZELNAME, [&] { return bank; }, "BANK"},
                                       {IDC_RAWNAME, [&] { return Or(o.base, ""); }, "--base"},
                                       {IDC_FROM, [&] { return from; }, "--from"},
                                       {IDC_TO, [&] { return Or(o.to, tool::Num(dlg.m_nMax)); }, "--to"}};
    if (!d.Fill(fields, err)) return kExitUsage;
    const bool passed = dlg.CheckBankHeader();
    PutLine(out, d.Text(IDC_ZELINFO));
    if (!passed) {
        // What is wrong, not the range of raw files the dialog would have dumped.
        if (const auto why = ExplainBank(bank)) PutLine(out, *why);
        PutLine(err, "Invalid data");
        return kExitShort;
    }
    // Taken back from the dialog, not from the options, so that the defaults and the dialog's
    // reading of the numbers are in them.
    job.base = dlg.m_strRawName;
    job.from = dlg.m_nFrom;
    job.to = dlg.m_nTo;
    return ExportPng(job, out, err).Complete() ? kExitOk : kExitShort;
}

// import: the options are read and bounded as zelmerge's dialog reads its fields.
int RunImport(const std::string& output, const Options& o, std::FILE* out, std::FILE* err) {
    ImportJob job;
    job.output = output;
    job.sheet = o.sheet;
    job.gif = o.gif;
    if (!ColourOptions(o, job.palette, job.paletteEntries, job.paletteName, job.colours, err)) return kExitUsage;
    if (o.sheet) {
        // Parse has made sure that a sheet comes with both sizes. The height is read only after a
        // good width, so two bad values give one message.
        const auto width = NumberOption("--width", *o.width, 1, zelmerge::kMaxImageSide, err);
        const auto height = width ? NumberOption("--height", *o.height, 1, zelmerge::kMaxImageSide, err) : std::nullopt;
        if (!width || !height) return kExitUsage;
        job.width = *width;
        job.height = *height;
    }
    if (o.sheet || o.gif) {
        // How many cells, or frames.
        if (o.count) {
            // Zero is accepted as a number here and left to ImportPng; without --count the job
            // keeps its own default, the whole file.
            const auto count = NumberOption("--count", *o.count, 0, 0xFFFFFFFFu, err);
            if (!count) return kExitUsage;
            job.count = *count;
        }
    } else {
        job.base = Or(o.base, "");
        // The length is tested before the characters, with different exits: too long is a refused
        // entry, 2, while a name with a wrong character is the check's refusal, 1.
        if (job.base.size() > tool::kMaxBaseName) {
            PutLine(err, Naming("--base", job.base) + "Please enter no more than " + tool::Num(tool::kMaxBaseName) + " characters.");
            return kExitUsage;
        }
        if (!tool::IsValidBaseName(job.base)) {
            PutLine(err, Naming("--base", job.base) + "Invalid file name");
            return kExitShort;
        }
        const auto from = NumberOption("--from", Or(o.from, "0"), 0, tool::kMaxSeriesIndex, err);
        if (!from) return kExitUsage;
        job.from = *from;
        // Without --to the job's end stays unset, not equal to --from as in merge: import then
        // runs on to the last file of an unbroken series. With files 0, 1, 2 and 4 it ends at 2.
        if (o.to) {
            const auto to = NumberOption("--to", *o.to, 0, tool::kMaxSeriesIndex, err);
            if (!to) return kExitUsage;
            job.to = *to;
        }
    }
    return ImportPng(job, out, err).Complete() ? kExitOk : kExitShort;
}

// replace, insert, delete, move, flip, resize: the numbers read as a dialog reads an edit, all
// before the bank is opened.
int RunEdit(const std::string& command, const Options& o, std::FILE* out, std::FILE* err) {
    EditJob job;
    job.command = command;
    job.bank = o.files[0];
    job.force = o.force;
    // Stores the number only when it was accepted and says whether it was, so that calls can be
    // joined with || and end at the first refusal.
    const auto number = [&](const char* name, const std::string& text, std::uint64_t& value) {
        const auto n = NumberOption(name, text, 0, 0xFFFFFFFFu, err);
        if (n) value = *n;
        return n.has_value();
    };
    if (command == "replace" || command == "insert") {
        if (!number("INDEX", o.files[1], job.index)) return kExitUsage;
        // Words 0 and 1 are the bank and the index; what follows are pictures, one for replace and
        // one or more for insert, in the order given.
        job.files.assign(o.files.begin() + 2, o.files.end());
        if (!ColourOptions(o, job.palette, job.paletteEntries, job.paletteName, job.colours, err)) return kExitUsage;
    } else if (command == "resize") {
        const auto width = NumberOption("--width", *o.width, 1, zel::kMaxImageSide, err);
        if (!width) return kExitUsage;
        const auto height = NumberOption("--height", *o.height, 1, zel::kMaxImageSide, err);
        if (!height) return kExitUsage;
        job.width = *width;
        job.height = *height;
        if (o.anchor) {
            const auto anchor = picture::AnchorOfWord(*o.anchor);
            if (!anchor) {
                PutLine(err, Naming("--anchor", *o.anchor) + "Please name one of center, n, ne, e, se, s, sw, w, nw.");
                return kExitUsage;
            }
            job.anchor = *anchor;
        }
    } else {
        // This branch serves delete, move and flip, which all require --from. A missing --to
        // repeats it, so --from 4 alone means images 4 to 4; --before is read for move only, where
        // Parse requires it.
        if (!number("--from", *o.from, job.from) || !number("--to", Or(o.to, *o.from), job.to)) return kExitUsage;
        if (command == "move" && !number("--before", *o.before, job.before)) return kExitUsage;
        // One flag is enough: for flip, Parse has let through exactly one direction, so false
        // means vertical. delete and move leave it false.
        job.horizontal = o.horizontal;
    }
    return EditBank(job, out, err);
}

// Each command's dialog and its fields in tab order.
int RunCommand(const std::string& command, const std::string& file, const Options& o, std::FILE* out,
               std::FILE* err) {
    // Dispatches by name, and the tests run in sequence: commands with jobs of their own return
    // first, then the dialog commands, and what is left over at the end is tint. A new command
    // needs its test above that point.
    if (command == "export") return RunExport(file, o, out, err);
    if (command == "repair") return RepairBankFile(o.files[0], o.files[1], o.blank, o.force, out, err);
    // A missing OUT becomes an empty optional, which makes the command print the palette instead
    // of writing one.
    if (command == "palette")
        return RunPalette(o.files[0], o.files.size() > 1 ? std::optional(o.files[1]) : std::nullopt, o.format,
                          PaletteEditWords{o.set, o.swap, o.ramp, o.reserve, o.force}, out, err);
    if (command == "sort")
        return RunSort(SortWords{o.files[0], *o.palette, *o.by, *o.paletteOut, o.range, o.reserve, o.format, o.output, o.force},
                       out, err);
    if (command == "recolour") {
        // The empty braces leave the colour options at their defaults; DitherOptions fills them
        // next. remap is not set, because recolour has no such option.
        RecolourWords words{o.files[0], *o.fromPalette, *o.toPalette, o.output, {}, o.force};
        if (!DitherOptions(o, words.colours, err)) return kExitUsage;
        return RunRecolour(words, out, err);
    }
    if (command == "import") return RunImport(file, o, out, err);
    if (IsEdit(command)) return RunEdit(command, o, out, err);
    const std::string from = Or(o.from, "0");
    const auto base = [&] { return Or(o.base, ""); };
    // merge is left out because its file is the output, which need not exist yet.
    if (command == "info" || command == "split" || command == "tint")
        if (!Readable(file, err)) return kExitShort;
    if (command == "info" || command == "split") {
        using namespace zelsplit;
        CSplitDlg dlg;
        DialogDriver d(dlg);
        std::vector<Field> fields = {{IDC_ZELNAME, [&] { return file; }, "BANK"}};
        fields.push_back({IDC_RAWNAME, base, "--base"});
        fields.push_back({IDC_FROM, [&] { return from; }, "--from"});
        // By now the bank check has set the largest index: the whole bank by default.
        fields.push_back({IDC_TO, [&] { return Or(o.to, tool::Num(dlg.m_nMax)); }, "--to"});
        if (command == "info") {
            // The range split would dump by default; the bank check's verdict as the dialog gives it.
            if (!d.Fill(fields, err)) return kExitUsage;
            // The check is run directly instead of through Do, so info writes no raw files.
            const bool ok = dlg.CheckBankHeader();
            PutLine(out, d.Text(IDC_ZELINFO));
            // After the bank check, every image's table entry and records: a bank the check
            // passes may still hold broken images, which split would skip.
            const auto why = ExplainBank(file);
            if (why) PutLine(out, *why);
            PutLine(out, d.Text(IDC_RANGE));
            return ok && !why ? kExitOk : kExitShort;
        }
        // A bank of no images: said as such, not as the dialog's "Invalid data".
        if (const auto header = HeaderOf(file); header && header->imageCount == 0) {
            // The fields are filled first so that the two lines below have something to show. Do
            // is not pressed, and the exit is 1 because a split was asked for and nothing came of
            // it.
            if (!d.Fill(fields, err)) return kExitUsage;
            PutLine(out, d.Text(IDC_ZELINFO));
            PutLine(out, d.Text(IDC_RANGE));
            PutLine(err, "zeltool: " + file + ": the bank has no images: nothing to dump");
            return kExitShort;
        }
        const int status = FillAndDo(d, fields, {IDC_ZELINFO, IDC_RANGE}, out, err);
        // The dialog keeps the reason of a failed write apart from its result message; an empty
        // text means there is none to report.
        if (!dlg.WriteFailure().empty()) PutLine(err, "zeltool: " + dlg.WriteFailure());
        // The images the dump skipped, and why.
        if (status == kExitShort && dlg.LastDo() != tool::CToolDlg::DoOutcome::Refused)
            if (const auto why = ExplainBank(file)) PutLine(err, "zeltool: " + file + ": " + *why);
        return status;
    }
    if (command == "merge") {
        using namespace zelmerge;
        // Here the bank is the output, so its name comes after the series in the dialog's order.
        // --to falls back to --from, one raw file, since there is no bank to ask for a largest
        // index.
        CMergeDlg dlg;
        DialogDriver d(dlg);
        const int status = FillAndDo(d,
                                     {{IDC_RAWNAME, base, "--base"},
                                      {IDC_FROM, [&] { return from; }, "--from"},
                                      {IDC_TO, [&] { return Or(o.to, from); }, "--to"},
                                      {IDC_ZELNAME, [&] { return file; }, "OUTPUT"},
                                      {IDC_WIDTH, [&] { return *o.width; }, "--width"},
                                      {IDC_HEIGHT, [&] { return *o.height; }, "--height"}},
                                     {IDC_RANGE}, out, err);
        if (!dlg.WriteFailure().empty()) PutLine(err, "zeltool: " + dlg.WriteFailure());
        return status;
    }
    using namespace pcxtint;
    // Reached by tint alone, as the one command Parse knows that no test above has taken.
    CTintDlg dlg;
    DialogDriver d(dlg);
    const int status = FillAndDo(d,
                                 {{IDC_PALNAME, [&] { return file; }, "PALETTE"},
                                  {IDC_PCXNAME, base, "--base"},
                                  {IDC_FROM, [&] { return from; }, "--from"},
                                  {IDC_TO, [&] { return Or(o.to, from); }, "--to"}},
                                 {IDC_PALINFO, IDC_RANGE}, out, err);
    // The hint reads the palette file again, and only after a refusal: a run that began and fell
    // short has another cause.
    if (status == kExitShort && dlg.LastDo() == tool::CToolDlg::DoOutcome::Refused) PutLine(err, TintPaletteHint(file));
    return status;
}

// For a line that can't be acted on: the reason first, then the whole usage text, both on err, so
// that out stays empty for a script that reads it.
int Usage(std::FILE* err, const std::string& why) {
    PutLine(err, "zeltool: " + why);
    std::fputs(kUsage, err);
    return kExitUsage;
}

// Standard output must have taken everything: a closed pipe or a full disk is an error.
int Finish(int status, std::FILE* out, std::FILE* err) {
    // Text may still sit in the buffer, so it is flushed before the verdict; ferror also catches a
    // write that failed earlier. Either turns even a successful status into 2, so that info b.zel
    // sent to a full disk doesn't look done.
    if (std::fflush(out) != 0 || std::ferror(out)) {
        PutLine(err, "zeltool: cannot write to standard output");
        return kExitUsage;
    }
    return status;
}

}  // namespace

// The order of the steps matters: version and help answer before a command is demanded, the folder
// is set before a file name is used, and bad range bounds are refused before a file is opened. The
// result is the exit status of the process.
int Run(int argc, char** argv, std::FILE* out, std::FILE* err) {
    const Parsed parsed = Parse(argc, argv);
    if (!parsed.options) return Usage(err, parsed.error);
    const Options& o = *parsed.options;
    const std::string& command = o.command;

    if (o.version) return Finish(PutLine(out, std::string("zeltool ") + tool::kVersion) ? kExitOk : kExitUsage, out, err);
    if (o.help) {
        // Without a command, or for one with no text of its own, the general usage is printed. It
        // goes to out with status 0, as help that was asked for is no error.
        const auto it = kCommandHelp.find(command);
        std::fputs(it != kCommandHelp.end() ? it->second : kUsage, out);
        return Finish(kExitOk, out, err);
    }
    // Reached by a bare zeltool, or one with options only. Past this point a command is known and
    // its first word was required, so files.front() further down has an element.
    if (command.empty()) return Usage(err, "no command given");
    if (o.dir) {
        std::string why;
        // Relative names count from DIR from here on, the bank and the palettes as well as the
        // numbered files. The folder belongs to the whole process, so this has to come before the
        // first file is opened.
        if (!tool::SetCurrentFolder(*o.dir, why)) {
            PutLine(err, "zeltool: cannot work in " + *o.dir + ": " + why);
            return kExitUsage;
        }
    }
    // The chosen format is kept outside Run, so a value from an earlier call in the same process
    // is cleared before this line's option is looked at.
    SetInputPaletteFormat(std::nullopt);
    if (o.paletteFormat) {
        const auto format = picture::PaletteFormatOfInputWord(*o.paletteFormat);
        if (!format) {
            PutLine(err, "zeltool: --palette-format " + *o.paletteFormat + ": say riff, jasc, gpl, act, vga, txt, hex, png or pcx.");
            return kExitUsage;
        }
        SetInputPaletteFormat(*format);
    }
    // The bounds of a range are numbers whatever the files say: refused before any is read.
    for (const auto& [name, value] : {std::pair{"--from", &o.from}, std::pair{"--to", &o.to}})
        if (*value && !tool::ParseUnsigned(**value)) {
            PutLine(err, Naming(name, **value) + "Please enter a positive integer.");
            return kExitUsage;
        }
    // A range that runs backwards is refused by name, before any file is read (the dialogs
    // would take it in the other order in silence).
    if (o.from && o.to) {
        // Compared as numbers, since as text 9 would come after 10. For --from 9 --to 3 the
        // message offers --from 3 --to 9; equal ends are a range of one and pass.
        const auto lo = tool::ParseUnsigned(*o.from), hi = tool::ParseUnsigned(*o.to);
        if (lo && hi && *lo > *hi) {
            PutLine(err, "zeltool: --from " + *o.from + " --to " + *o.to + ": the range runs backwards (--from " + *o.to + " --to " +
                             *o.from + ")");
            return kExitUsage;
        }
    }
    // Finish wraps the memory guard, so output is flushed and checked after running out of memory
    // too.
    return Finish(WithMemoryEdge(command + " " + o.files.front(), err, [&] { return RunCommand(command, o.files.front(), o, out, err); }),
                  out, err);
}

// Turns running out of memory into a message and exit 1; other exceptions pass through. The caller
// builds what before run starts, and the memory held by run's locals is released before the
// handler is entered, which leaves room to put the message together.
int WithMemoryEdge(const std::string& what, std::FILE* err, const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::bad_alloc&) {
        PutLine(err, "zeltool: not enough memory to " + what);
        return kExitShort;
    }
}

}  // namespace zeltool
