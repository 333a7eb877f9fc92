// zelview: shows banks, raw series and PCX files in their colours.
//   zelview [FILE...] [--palette FILE]
//   zelview --raw NAME --width W --height H [--from N] [--to N] [--palette FILE]
// The first FILE is shown; the others go to File > Open Recent.
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

#include <string>

#include "tool/Version.h"
#include "zelview/qt/ViewerWindow.h"

int main(int argc, char** argv) {
    // --help and --version print and end: they need no display.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "-v") qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName("zeltools");
    QApplication::setApplicationName("zelview");
    QApplication::setApplicationVersion(tool::kVersion);
    QCommandLineParser parser;
    parser.setApplicationDescription("Shows, edits and plays ZEL banks, raw series and 8-bit PCX files in their colours.");
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument("FILE", "a ZEL bank, an 8-bit PCX file or a PNG file", "[FILE...]");
    const QCommandLineOption palette("palette", "the colours: a palette file of any format zeltool palette reads (RIFF, JASC-PAL, GIMP, ACT, Paint.NET, hex list, PNG) or an 8-bit PCX file", "FILE");
    const QCommandLineOption raw("raw", "show the raw series NAME<n>.raw in the current folder", "NAME");
    const QCommandLineOption width("width", "the raw images' width", "W");
    const QCommandLineOption height("height", "the raw images' height", "H");
    const QCommandLineOption from("from", "the first of the raw series (default 0)", "N", "0");
    const QCommandLineOption to("to", "the last of the raw series (default: From)", "N");
    parser.addOptions({palette, raw, width, height, from, to});
    parser.process(app);

    zelview::CViewerWindow window;
    // Shown first, so that a bank opens at the zoom that fits the window's width.
    window.show();
    if (parser.isSet(palette)) window.LoadPalette(parser.value(palette));
    const QStringList files = parser.positionalArguments();
    for (qsizetype i = files.size() - 1; i >= 0; --i) window.OpenFile(files[i], i > 0);
    if (parser.isSet(raw)) {
        const auto number = [](const QString& text) { return text.toUInt(); };
        const std::uint32_t first = number(parser.value(from));
        window.OpenRaw(parser.value(raw), number(parser.value(width)), number(parser.value(height)), first,
                       parser.isSet(to) ? number(parser.value(to)) : first);
    }
    return QApplication::exec();
}
