// zelview's real window, on Qt's offscreen platform or an X server (QT_QPA_PLATFORM): what
// it paints is grabbed and compared, pixel by pixel, with the palette's colours.
#include <QApplication>
#include <QDockWidget>
#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QDropEvent>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QScrollBar>
#include <QDialog>
#include <QDialogButtonBox>
#include <QSpinBox>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QFileInfo>
#include <QSettings>
#include <QToolBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <QColorDialog>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "bank/BankDamage.h"
#include "testing/StepHold.h"
#include "testing/TestSupport.h"
#include "zelview/core/PaletteMove.h"
#include "picture/ColourRules.h"
#include "picture/Gif.h"
#include "picture/ColourCycle.h"
#include "picture/Palette.h"
#include "picture/PaletteFormats.h"
#include "picture/Png.h"
#include "zel/ZelFormat.h"
#include "zelview/qt/Swatches.h"
#include "zelview/qt/ViewerWindow.h"
#include "zelview/core/ExportReport.h"
#include "zelview/core/StatusWords.h"

namespace zelview {
namespace {

using namespace testing_support;

// Waits up to `ms` for `cond` while the window's events run, then checks it as gtest checks
// (Qt's QTRY_COMPARE reports to Qt Test, which a gtest run never reads).
#define EXPECT_EVENTUALLY(cond, ms) EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(cond); }, ms)) << #cond

QColor Colour(const picture::Palette& p, unsigned i) { return QColor(p[3 * i], p[3 * i + 1], p[3 * i + 2]); }

// Each test starts with no settings and leaves none: the palette and the recent files are
// kept between runs of the program, so between the tests' processes too.
struct CleanSettings {
    CleanSettings() { QSettings().clear(); }
    ~CleanSettings() {
        QSettings settings;
        settings.clear();
        settings.sync();
        QFile::remove(settings.fileName());
    }
};

struct Viewer : ::testing::Test {
    CleanSettings clean;
    TempDir dir;
    // The viewer's time, moved by hand: nothing a test checks waits on the real clock.
    CManualClock clock;
    CViewerWindow window;
    Viewer() {
        window.SetClock(clock);
        window.resize(800, 600);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    QImage Grab() { return window.Grid()->viewport()->grab().toImage(); }
    // Where pixel (x, y) of cell k is painted, at the grid's zoom.
    QPoint At(std::uint64_t k, std::uint32_t x, std::uint32_t y) {
        const CGrid grid(window.Document()->CellWidth(), window.Document()->CellHeight(), window.Grid()->Zoom());
        const auto [ox, oy] = grid.Origin(k, window.Grid()->viewport()->width());
        const int z = window.Grid()->Zoom();
        return {static_cast<int>(ox) + static_cast<int>(x) * z + z / 2, static_cast<int>(oy) + static_cast<int>(y) * z + z / 2};
    }
};

// With nothing open, the grid says how to begin, in the core's words: it is not a blank.
TEST_F(Viewer, AnEmptyWindowSaysHowToBegin) {
    ASSERT_EQ(window.Document(), nullptr);
    const QImage shown = Grab();
    const QColor base = window.Grid()->palette().base().color();
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) drawn += shown.pixelColor(x, y) != base;
    EXPECT_GT(drawn, 200) << "words are painted";
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(ZEL_SOURCE_DIR "/samples/sprites.zel"), true));
    EXPECT_EQ(window.StatusText(), "8 images (16 x 16)");
}

TEST_F(Viewer, SampleBankInTheSamplePalettesColours) {
    const std::string samples = ZEL_SOURCE_DIR "/samples/";
    ASSERT_TRUE(window.LoadPalette(QString::fromStdString(samples + "game.pal"), true));
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(samples + "sprites.zel"), true));
    EXPECT_EQ(window.StatusText(), "8 images (16 x 16)");
    const Bytes bank = ReadFile(samples + "sprites.zel");
    const auto header = zel::ReadHeader(bank);
    ASSERT_TRUE(header);
    const QImage shot = Grab();
    const picture::Palette& palette = window.CurrentPalette();
    for (const std::uint32_t k : {0u, 5u}) {
        Bytes image(16 * 16);
        ASSERT_TRUE(zel::DecodeImage(bank, *header, k, image));
        int coloured = 0;
        for (std::uint32_t y = 0; y < 16; ++y)
            for (std::uint32_t x = 0; x < 16; ++x) {
                const unsigned index = image[y * 16 + x];
                const QColor seen = shot.pixelColor(At(k, x, y));
                if (index == 0) {
                    // The background shows as the checkerboard.
                    EXPECT_TRUE(seen == QColor(0xCC, 0xCC, 0xCC) || seen == QColor(0x99, 0x99, 0x99)) << x << "," << y;
                } else {
                    EXPECT_EQ(seen, Colour(palette, index)) << "image " << k << " pixel " << x << ", " << y;
                    ++coloured;
                }
            }
        EXPECT_GT(coloured, 20);
    }
    // The palette chosen last is the next start's, and the bank is a recent file.
    {
        CViewerWindow next;
        EXPECT_EQ(next.CurrentPalette(), palette);
        EXPECT_TRUE(QSettings().value("recentFiles").toString().endsWith("sprites.zel"));
    }
    // Index 0 in palette colour 0, and one image large.
    window.Grid()->SetIndexZeroAsColour(true);
    window.Grid()->SetZoom(4);
    Bytes image0(16 * 16);
    ASSERT_TRUE(zel::DecodeImage(bank, *header, 0, image0));
    EXPECT_EQ(Grab().pixelColor(At(0, 0, 0)), Colour(palette, image0[0]));
    window.Grid()->setFocus();
    QTest::keyClick(window.Grid(), Qt::Key_Right);
    EXPECT_EQ(window.Grid()->Current(), 1u);
    QTest::keyClick(window.Grid(), Qt::Key_Return);
    EXPECT_TRUE(window.Grid()->Single());
    QTest::keyClick(window.Grid(), Qt::Key_Escape);
    EXPECT_FALSE(window.Grid()->Single());
}

TEST_F(Viewer, AMalformedBankShowsItsMarks) {
    std::vector<Bytes> images(3, Bytes(64, 0));
    images[1][3 * 16 + 15] = 9;
    Bytes bank = MakeBank(16, 4, images);
    const std::size_t image1 = bank[16];
    bank[image1 + 6] = 10;
    bank[image1 + 8] = 9;
    WriteFile("bad.zel", bank);
    ASSERT_TRUE(window.OpenFile("bad.zel", true));
    window.Grid()->SetZoom(2);
    const QImage shot = Grab();
    EXPECT_EQ(shot.pixelColor(At(1, 2, 1)), QColor(0xFF, 0xE0, 0xE0)) << "image 1 is a marked cell";
    // The pointer over it: the status bar says which row and which field.
    QMouseEvent move(QEvent::MouseMove, QPointF(At(1, 3, 1)), QPointF(window.Grid()->viewport()->mapToGlobal(At(1, 3, 1))),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.Grid()->viewport(), &move);
    EXPECT_EQ(window.StatusText().toStdString(), "image 1: 16 x 4, 19 bytes stored; row 3: the span 10 + 9 runs past the width 16");
    QMouseEvent over0(QEvent::MouseMove, QPointF(At(0, 3, 1)), QPointF(window.Grid()->viewport()->mapToGlobal(At(0, 3, 1))),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.Grid()->viewport(), &over0);
    EXPECT_EQ(window.StatusText().toStdString(), "image 0: 16 x 4, 8 bytes stored; pixel (3, 1) index 0 = 0 0 0");
}

TEST_F(Viewer, ADroppedPcxFileImageMagickWroteInItsOwnColours) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(ZEL_FOREIGN_DIR "/im-8bit.pcx")});
    // As a file manager drops it: the drag enters the window, then the drop.
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);
    ASSERT_TRUE(window.Document());
    EXPECT_EQ(window.Document()->GetKind(), Kind::Pcx);
    const Bytes file = ReadFile(ZEL_FOREIGN_DIR "/im-8bit.pcx");
    const Bytes indices = ReadFile(ZEL_FOREIGN_DIR "/im-8bit.idx");
    const QImage shot = Grab();
    for (std::uint32_t y = 0; y < 7; ++y)
        for (std::uint32_t x = 0; x < 13; ++x) {
            const unsigned i = indices[y * 13 + x];
            if (i == 0) continue;
            const std::size_t at = file.size() - 768 + 3 * i;
            EXPECT_EQ(shot.pixelColor(At(0, x, y)), QColor(file[at], file[at + 1], file[at + 2])) << x << ", " << y;
        }
}

// A PNG file that ImageMagick renumbered shows the indices an import against the palette
// would store; in a palette that lacks its colours the cell is marked with the refusal.
TEST_F(Viewer, APngFileTakesItsIndicesFromThePaletteShown) {
    ASSERT_TRUE(window.LoadPalette(ZEL_FOREIGN_DIR "/colours.pal", true));
    ASSERT_TRUE(window.OpenFile(ZEL_FOREIGN_DIR "/im-png8.png", true));
    ASSERT_EQ(window.Document()->GetKind(), Kind::Png);
    EXPECT_EQ(window.Grid()->CellAt(0).pixels, ReadFile(ZEL_FOREIGN_DIR "/im-png8.expect"));
    EXPECT_TRUE(window.StatusText().contains("its palette is in another order")) << window.StatusText().toStdString();
    window.UseGrayscale();
    EXPECT_TRUE(window.Grid()->CellAt(0).pixels.empty());
    EXPECT_TRUE(window.Grid()->CellAt(0).fault.find("is not in the palette") != std::string::npos)
        << window.Grid()->CellAt(0).fault;
    EXPECT_TRUE(window.StatusText().contains("refused: pixel")) << window.StatusText().toStdString();
}

TEST_F(Viewer, AFileRewrittenWhileOpenIsShownAgainInPlace) {
    WriteFile("live.zel", MakeBank(2, 2, std::vector<Bytes>(3, Bytes{1, 1, 1, 1})));
    ASSERT_TRUE(window.OpenFile("live.zel", true));
    window.Grid()->SetCurrent(2);
    // Replaced the way a pack replaces it: a new file renamed over it.
    WriteFile(".live.new", MakeBank(2, 2, std::vector<Bytes>(5, Bytes{2, 2, 2, 2})));
    std::filesystem::rename(".live.new", "live.zel");
    EXPECT_EVENTUALLY(window.Document()->Count() == 5u, 5000);
    EXPECT_EQ(window.Grid()->Current(), 2u);
    EXPECT_EQ(window.StatusText(), "5 images (2 x 2)");
    // And again: the watch follows the new file.
    WriteFile(".live.new", MakeBank(2, 2, std::vector<Bytes>(7, Bytes{3, 3, 3, 3})));
    std::filesystem::rename(".live.new", "live.zel");
    EXPECT_EVENTUALLY(window.Document()->Count() == 7u, 5000);
}

// Answers the next box the window shows with `button`, as the user would, and keeps its text.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text = nullptr) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (text) *text = box->text();
        timer->stop();
        timer->deleteLater();
        box->button(button)->click();
    });
    timer->start(20);
}

// Answers the next of the core's questions with the button named `answer` ("&Keep Working").
void AnswerNextQuestion(const QString& answer, QString* text = nullptr) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box->objectName() != "question") return;
        if (text) *text = box->text();
        timer->stop();
        timer->deleteLater();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == answer) b->click();
    });
    timer->start(20);
}

// Takes the next offer to remap, after `look` has seen (and may have set) its choices.
void AnswerRemap(std::function<void(QDialog*)> look) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, look] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "remapDialog") return;
        timer->stop();
        timer->deleteLater();
        look(dialog);
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->text() == "Remap") b->click();
    });
    timer->start(20);
}

std::vector<Bytes> Images(std::initializer_list<int> values) {
    std::vector<Bytes> out;
    for (int v : values) out.push_back(Bytes{0, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), 0});
    return out;
}

// Delete and Save give the bank without the image; Undo and Save again its first bytes.
TEST_F(Viewer, DeleteSaveUndoAndSaveAgain) {
    const Bytes original = MakeBank(2, 2, Images({1, 2, 3, 4}));
    WriteFile("e.zel", original);
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    ASSERT_TRUE(window.EditDoc());
    window.Grid()->SetCurrent(1);
    window.Grid()->SetCurrent(2, CGridView::Select::Extend);
    window.DeleteSelected();
    EXPECT_EQ(window.Document()->Count(), 2u);
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.EditDoc()->Model().UndoName(), "Delete 2 Images");
    ASSERT_TRUE(window.Save());
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_EQ(ReadFile("e.zel"), MakeBank(2, 2, Images({1, 4})));
    ASSERT_TRUE(window.EditDoc()->Model().Undo());
    ASSERT_TRUE(window.Save());
    EXPECT_EQ(ReadFile("e.zel"), original);
}

// Copy puts our indexed PNG on the clipboard, with exact indices; Paste takes such bytes
// back (from any program) through the colour rules, after the selection.
TEST_F(Viewer, CopyAndPasteCarryIndexedPng) {
    WriteFile("e.zel", MakeBank(2, 2, Images({1, 2, 3})));
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    window.Grid()->SetCurrent(0);
    window.Grid()->SetCurrent(1, CGridView::Select::Extend);
    window.Copy();
    const QByteArray copied = QApplication::clipboard()->mimeData()->data("image/png");
    ASSERT_FALSE(copied.isEmpty());
    picture::IndexedImage sheet;
    std::string error;
    ASSERT_TRUE(picture::ReadIndexedPng({reinterpret_cast<const std::uint8_t*>(copied.constData()), static_cast<std::size_t>(copied.size())},
                                        nullptr, {}, sheet, error)) << error;
    EXPECT_EQ(sheet.width, 4u);
    EXPECT_EQ(sheet.pixels, (Bytes{0, 1, 0, 2, 1, 0, 2, 0}));

    // An indexed PNG another program put there: one image, in the palette shown (grayscale).
    Bytes png;
    ASSERT_TRUE(picture::WriteIndexedPng(Bytes{9, 8, 7, 6}, 2, 2, picture::GrayscalePalette(), false, png));
    auto* mime = new QMimeData;
    mime->setData("image/png", QByteArray(reinterpret_cast<const char*>(png.data()), static_cast<qsizetype>(png.size())));
    QApplication::clipboard()->setMimeData(mime);
    window.Grid()->SetCurrent(0);
    ASSERT_TRUE(window.Paste(false));
    ASSERT_EQ(window.Document()->Count(), 4u);
    EXPECT_EQ(window.Grid()->CellAt(1).pixels, (Bytes{9, 8, 7, 6}));
    EXPECT_EQ(window.Grid()->Selection(), (std::vector<std::uint64_t>{1}));
    ASSERT_TRUE(window.Paste(true));
    EXPECT_EQ(window.Document()->Count(), 4u);
    ASSERT_TRUE(window.Save());
    EXPECT_EQ(ReadFile("e.zel"), MakeBank(2, 2, {Images({1})[0], Bytes{9, 8, 7, 6}, Images({2})[0], Images({3})[0]}));
}

// Edit in Paint Program with a stand-in editor that saves twice: once writing the file in
// place, once renaming a new file over it. Each save replaces the image as one step.
TEST_F(Viewer, EditInPaintProgramTakesBackEachSave) {
    WriteFile("e.zel", MakeBank(2, 2, Images({1, 2, 3})));
    const auto png = [](const Bytes& pixels) {
        Bytes out;
        EXPECT_TRUE(picture::WriteIndexedPng(pixels, 2, 2, picture::GrayscalePalette(), true, out));
        return out;
    };
    WriteFile("first.png", png({0, 5, 5, 0}));
    WriteFile("second.png", png({6, 6, 6, 6}));
    const std::string here = std::filesystem::current_path().string();
    WriteFile("editor.sh", [&] {
        const std::string script = "sleep 0.3; cp '" + here + "/first.png' \"$1\"; sleep 0.6; cp '" + here +
                                   "/second.png' \"$1.new\"; mv \"$1.new\" \"$1\"\n";
        return Bytes(script.begin(), script.end());
    }());
    QSettings().setValue("paintCommand", QString::fromStdString("bash \"" + here + "/editor.sh\" %f"));
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    window.Grid()->SetCurrent(1);
    const auto path = window.EditInPaintProgram();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->endsWith("/e-1.png")) << path->toStdString();
    // What went out is the image in the palette shown.
    picture::IndexedImage out;
    std::string error;
    ASSERT_TRUE(picture::ReadIndexedPng(ReadFile(path->toStdString()), nullptr, {}, out, error)) << error;
    EXPECT_EQ(out.pixels, Images({2})[0]);
    EXPECT_EVENTUALLY(window.Grid()->CellAt(1).pixels == (Bytes{0, 5, 5, 0}), 5000);
    EXPECT_EVENTUALLY(window.Grid()->CellAt(1).pixels == (Bytes{6, 6, 6, 6}), 5000);
    EXPECT_EQ(window.EditDoc()->Model().UndoName(), "Replace Image");
    ASSERT_TRUE(window.EditDoc()->Model().Undo());
    EXPECT_EQ(window.EditDoc()->Model().UndoName(), "Replace Image");
    // Closing the bank removes the folder of the pictures.
    const QString folder = QFileInfo(*path).absolutePath();
    AnswerNextQuestion("Do&n't Save");
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Dragging the selected images onto another moves them there.
TEST_F(Viewer, DraggingSelectedImagesMovesThem) {
    WriteFile("e.zel", MakeBank(2, 2, Images({1, 2, 3, 4})));
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    window.Grid()->SetCurrent(0);
    window.Grid()->SetCurrent(1, CGridView::Select::Extend);
    QWidget* view = window.Grid()->viewport();
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0, 0, 0));
    QMouseEvent move(QEvent::MouseMove, At(2, 1, 1), view->mapToGlobal(At(2, 1, 1)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QMouseEvent move2(QEvent::MouseMove, At(3, 1, 1), view->mapToGlobal(At(3, 1, 1)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move2);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(3, 1, 1));
    ASSERT_EQ(window.Document()->Count(), 4u);
    EXPECT_EQ(window.Grid()->CellAt(0).pixels, Images({3})[0]);
    EXPECT_EQ(window.Grid()->CellAt(1).pixels, Images({4})[0]);
    EXPECT_EQ(window.Grid()->CellAt(2).pixels, Images({1})[0]);
    EXPECT_EQ(window.Grid()->Selection(), (std::vector<std::uint64_t>{2, 3}));
    EXPECT_EQ(window.EditDoc()->Model().UndoName(), "Move 2 Images");
}

// A pasted picture in colours the palette lacks is refused in zeltool's words, and the box
// offers to remap it; taking the offer brings it in on the nearest colours.
TEST_F(Viewer, APasteInForeignColoursOffersToRemap) {
    WriteFile("e.zel", MakeBank(2, 1, {Bytes{1, 2}}));
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    QImage image(2, 1, QImage::Format_RGBA8888);
    image.setPixelColor(0, 0, QColor(250, 10, 10));  // no gray: nearest is a gray by OKLab
    image.setPixelColor(1, 0, QColor(40, 40, 40));   // a gray of the ramp: exact
    auto* mime = new QMimeData;
    mime->setImageData(image);
    QApplication::clipboard()->setMimeData(mime);
    QString text;
    bool previewed = false;
    AnswerRemap([&](QDialog* dialog) {
        text = dialog->findChild<QLabel*>("refusal")->text();
        previewed = !dialog->findChild<QLabel*>("preview")->pixmap().isNull();
    });
    ASSERT_TRUE(window.Paste(false));
    EXPECT_EQ(text, "the clipboard: pixel (0, 0) #fa0a0a is not in the palette");
    EXPECT_TRUE(previewed);
    ASSERT_EQ(window.Document()->Count(), 2u);
    const Bytes pasted = window.Grid()->CellAt(1).pixels;
    EXPECT_EQ(pasted[1], 40);
    EXPECT_NE(pasted[0], 0);
}

// Colour cycling on screen: as the timer steps, a cycled swatch and the pixels of a cycled
// index take the colour of the entry before them; the bank never changes; the ranges are
// remembered for the palette file.
TEST_F(Viewer, ColourCyclingShowsOnScreenAndLeavesTheBank) {
    const Bytes bank = MakeBank(2, 2, Images({1, 2}));
    WriteFile("c.zel", bank);
    WriteFile("game.pal", MakePalette());
    ASSERT_TRUE(window.OpenFile("c.zel", true));
    ASSERT_TRUE(window.LoadPalette("game.pal", true));
    const picture::Palette base = window.CurrentPalette();
    const auto colour = [&](std::size_t i) { return QColor(base[3 * i], base[3 * i + 1], base[3 * i + 2]); };
    const auto swatch = [&](unsigned i) {
        QApplication::processEvents();
        return window.Swatches()->grab().toImage().pixelColor(window.Swatches()->SwatchRect(i).center());
    };
    const auto pixel = [&] {
        QApplication::processEvents();
        return Grab().pixelColor(At(0, 1, 0) + QPoint(1, 1));  // image 0's pixel (1, 0): index 1
    };
    EXPECT_EQ(swatch(1), colour(1));
    EXPECT_EQ(pixel(), colour(1));
    window.SetCycling({{1, 4, 10}}, true);  // a step every 10 hundredths of a second
    const auto cycle = [&](std::uint64_t cs) {
        clock.Advance(10 * cs);
        window.Tick();
    };
    EXPECT_TRUE(window.TickTimer().isActive());
    EXPECT_TRUE(window.Action(CommandId::kCycleColours)->isChecked());
    cycle(9);
    EXPECT_EQ(swatch(1), colour(1));
    cycle(1);
    EXPECT_EQ(swatch(1), colour(4)) << "entry 1 shows the colour entry 4 had";
    EXPECT_EQ(swatch(2), colour(1));
    EXPECT_EQ(pixel(), colour(4));
    // The status bar names the colour shown, as the Windows window does.
    const QPoint over = At(0, 1, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(over), QPointF(window.Grid()->viewport()->mapToGlobal(over)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.Grid()->viewport(), &move);
    const QColor four = colour(4);
    EXPECT_TRUE(window.StatusText().endsWith(QString("index 1 = %1 %2 %3").arg(four.red()).arg(four.green()).arg(four.blue())))
        << window.StatusText().toStdString();
    cycle(30);
    EXPECT_EQ(swatch(1), colour(1)) << "four steps: back where it began";
    EXPECT_EQ(ReadFile("c.zel"), bank);
    EXPECT_FALSE(window.EditDoc()->Model().Modified());
    EXPECT_EQ(window.CurrentPalette(), base) << "the palette itself never changes";
    // Off: the colours as they are; the ranges come back with the palette file.
    window.SetCycling({{1, 4, 10}}, false);
    EXPECT_FALSE(window.TickTimer().isActive());
    window.UseGrayscale();
    EXPECT_TRUE(window.Viewer().Cycling().Ranges().empty());
    ASSERT_TRUE(window.LoadPalette("game.pal", true));
    EXPECT_EQ(window.Viewer().Cycling().Ranges(), (std::vector<picture::CycleRange>{{1, 4, 10}}));
}

// Palettes of every written format: exported from the window and loaded back, the same
// colours; a short palette shows black past its count, and says so.
TEST_F(Viewer, PalettesOfEveryFormatLoadAndExport) {
    WriteFile("game.pal", MakePalette());
    WriteFile("c.zel", MakeBank(2, 2, Images({1})));
    ASSERT_TRUE(window.OpenFile("c.zel", true));
    ASSERT_TRUE(window.LoadPalette("game.pal", true));
    const picture::Palette base = window.CurrentPalette();
    for (const picture::PaletteFormat f : picture::WrittenPaletteFormats()) {
        const QString name = QString("p.%1").arg(picture::PaletteFormatWord(f));
        ASSERT_TRUE(window.ExportPalette(name, f)) << name.toStdString();
        window.UseGrayscale();
        ASSERT_TRUE(window.LoadPalette(name, true)) << name.toStdString();
        EXPECT_EQ(window.CurrentPalette(), base) << name.toStdString();
        EXPECT_EQ(window.PaletteFile().format, f);
    }
    WriteFile("four.hex", Bytes{'0', '0', '0', '0', '0', '0', '\n', 'f', 'f', '0', '0', '0', '0', '\n',
                                '0', '0', 'f', 'f', '0', '0', '\n', '0', '0', '0', '0', 'f', 'f', '\n'});
    ASSERT_TRUE(window.LoadPalette("four.hex", true));
    EXPECT_EQ(window.PaletteFile().count, 4u);
    EXPECT_EQ(window.CurrentPalette()[3 * 1], 255);
    EXPECT_EQ(window.CurrentPalette()[3 * 200], 0);
    EXPECT_EQ(window.StatusText(), "four.hex: 4 colours: indices 4 ... 255 show black");
}

// Move Bank to Palette: the colours go to their places in the new palette as one step, with a
// preview first; Undo brings the indices and the palette back.
TEST_F(Viewer, MoveBankToPaletteIsOneStepWithAPreview) {
    const Bytes riff = MakePalette();
    WriteFile("game.pal", riff);
    std::string hex;
    for (std::size_t j = 0; j < 256; ++j) {
        const std::size_t i = j == 0 ? 0 : 256 - j;
        char line[8];
        std::snprintf(line, sizeof line, "%02x%02x%02x", riff[24 + 4 * i], riff[25 + 4 * i], riff[26 + 4 * i]);
        hex += std::string(line) + "\n";
    }
    WriteFile("turned.hex", Bytes(hex.begin(), hex.end()));
    WriteFile("m.zel", MakeBank(2, 2, Images({1, 2, 3})));
    ASSERT_TRUE(window.OpenFile("m.zel", true));
    ASSERT_TRUE(window.LoadPalette("game.pal", true));
    const picture::Palette before = window.CurrentPalette();
    QString said;
    bool previewed = false;
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != "moveDialog") return;
        timer->stop();
        timer->deleteLater();
        said = dialog->findChild<QLabel*>("moved")->text();
        previewed = !dialog->findChild<QLabel*>("preview")->pixmap().isNull();
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->text() == "Move") b->click();
    });
    timer->start(20);
    ASSERT_TRUE(window.MoveBankToPalette("turned.hex", picture::RemapOptions()));
    EXPECT_EQ(said, "0 of 3 used colours move to their nearest colour in turned.hex (largest OKLab distance 0.000).");
    EXPECT_TRUE(previewed);
    EXPECT_EQ(window.Grid()->CellAt(0).pixels, Images({255})[0]);
    EXPECT_EQ(window.Grid()->CellAt(2).pixels, Images({253})[0]);
    EXPECT_EQ(window.EditDoc()->Model().UndoName(), "Move to Palette");
    EXPECT_NE(window.CurrentPalette(), before);
    window.Action(CommandId::kUndo)->trigger();
    EXPECT_EQ(window.Grid()->CellAt(0).pixels, Images({1})[0]);
    EXPECT_EQ(window.CurrentPalette(), before) << "the images in the colours they had";
    window.Action(CommandId::kRedo)->trigger();
    EXPECT_EQ(window.Grid()->CellAt(1).pixels, Images({254})[0]);
    // With a dither: every image's new pixels as one step, 0 staying 0.
    window.Action(CommandId::kUndo)->trigger();
    WriteFile("four.hex", Bytes{'0', '0', '0', '0', '0', '0', '\n', '0', '0', '0', '0', '0', '0', '\n',
                                'f', 'f', 'f', 'f', 'f', 'f', '\n', '0', '0', 'f', 'f', '0', '0', '\n'});
    ASSERT_TRUE(window.MoveBankToPalette("four.hex", picture::RemapOptions(picture::Dither::kOrdered), false));
    EXPECT_EQ(window.EditDoc()->Model().UndoName(), "Move to Palette");
    for (std::uint64_t k = 0; k < 3; ++k) {
        const Bytes p = window.Grid()->CellAt(k).pixels;
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[3], 0);
        EXPECT_GE(p[1], 1);
        EXPECT_LE(p[1], 3);
    }
    window.Action(CommandId::kUndo)->trigger();
    EXPECT_EQ(window.Grid()->CellAt(2).pixels, Images({3})[0]);
    EXPECT_EQ(window.CurrentPalette(), before);
}

// The offer to remap has its choices: a flat colour between two grays comes in as one index
// without dither and as a pattern of two with the ordered one.
TEST_F(Viewer, TheRemapOfferHasItsChoices) {
    WriteFile("d.zel", MakeBank(8, 8, {Bytes(64, 1)}));
    ASSERT_TRUE(window.OpenFile("d.zel", true));
    QImage image(8, 8, QImage::Format_RGBA8888);
    image.fill(QColor(100, 100, 103));  // between the ramp's grays, in none of them
    const auto paste = [&](int dither) {
        auto* mime = new QMimeData;
        mime->setImageData(image);
        QApplication::clipboard()->setMimeData(mime);
        AnswerRemap([dither](QDialog* dialog) { dialog->findChild<QComboBox*>("dither")->setCurrentIndex(dither); });
        EXPECT_TRUE(window.Paste(true));
        const Bytes pixels = window.Grid()->CellAt(0).pixels;
        return std::set<std::uint8_t>(pixels.begin(), pixels.end()).size();
    };
    EXPECT_EQ(paste(0), 1u);
    EXPECT_GE(paste(1), 2u);
}

// Hovering a pixel marks its index among the swatches; hovering a swatch marks the pixels of
// its index (the others faded).
TEST_F(Viewer, HoverMarksAnIndexInThePaletteAndInTheImages) {
    WriteFile("h.zel", MakeBank(2, 2, Images({7})));
    ASSERT_TRUE(window.OpenFile("h.zel", true));
    QWidget* view = window.Grid()->viewport();
    QMouseEvent move(QEvent::MouseMove, At(0, 1, 0), view->mapToGlobal(At(0, 1, 0)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(window.Swatches()->Marked(), std::optional<unsigned>(7));
    const QPoint at = window.Swatches()->SwatchRect(7).center();
    QMouseEvent over(QEvent::MouseMove, at, window.Swatches()->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window.Swatches(), &over);
    EXPECT_EQ(window.Grid()->MarkedIndex(), std::optional<unsigned>(7));
    EXPECT_EQ(window.Grid()->Colours()[7], qRgb(7, 7, 7));
    EXPECT_NE(window.Grid()->Colours()[9], qRgb(9, 9, 9));
    EXPECT_EQ(window.StatusText(), "index 7 = 7 7 7: its pixels marked");
}

// The palette edited from the panel as a user does: a drag with each answer, a colour
// changed in the colour dialog (shown live) and saved, a ramp, and undo.
TEST_F(Viewer, ThePaletteIsEditedFromItsPanel) {
    const std::string hex = "000000\n" "ffffff\n" "808080\n" "202020\n" "ff0000\n";
    WriteFile("p.hex", Bytes(hex.begin(), hex.end()));
    const Bytes original = MakeBank(2, 2, {{0, 1, 2, 3}, {4, 4, 0, 1}});
    WriteFile("p.zel", original);
    ASSERT_TRUE(window.LoadPalette("p.hex"));
    ASSERT_TRUE(window.OpenFile("p.zel", true));
    CSwatches* swatches = window.Swatches();
    const auto press = [&](QEvent::Type type, unsigned i, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        const QPoint at = swatches->SwatchRect(i).center();
        QMouseEvent e(type, at, swatches->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, keys);
        QApplication::sendEvent(swatches, &e);
    };
    const auto drag = [&](unsigned from, unsigned onto) {
        press(QEvent::MouseButtonPress, from);
        press(QEvent::MouseButtonRelease, onto);
    };
    const auto colour = [&](std::size_t i) { return std::array<int, 3>{window.Viewer().Palette()[3 * i], window.Viewer().Palette()[3 * i + 1], window.Viewer().Palette()[3 * i + 2]}; };
    const auto shownAt = [&](std::uint32_t x, std::uint32_t y) { return window.Grid()->grab().toImage().pixelColor(At(0, x, y)); };
    const QColor white = shownAt(1, 0);
    // Entry 1 dragged onto 3, keeping the picture: the image looks the same.
    AnswerNextQuestion("Keep the &Picture");
    drag(1, 3);
    EXPECT_EQ(colour(3), (std::array<int, 3>{255, 255, 255}));
    EXPECT_EQ(shownAt(1, 0), white);
    EXPECT_TRUE(window.isWindowModified());
    window.Action(CommandId::kUndo)->trigger();
    EXPECT_EQ(colour(1), (std::array<int, 3>{255, 255, 255}));
    // Keeping the indices: the pixels of index 1 now show entry 2's gray.
    AnswerNextQuestion("Keep the &Indices");
    drag(1, 2);
    EXPECT_EQ(colour(1), (std::array<int, 3>{0x80, 0x80, 0x80}));
    EXPECT_EQ(shownAt(1, 0), QColor(0x80, 0x80, 0x80));
    window.Action(CommandId::kUndo)->trigger();
    // A double-click opens the colour dialog; its colour shows at once, OK keeps it.
    bool sawLive = false;
    QTimer::singleShot(50, &window, [&] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
        sawLive = window.Viewer().ShownPalette()[3 * 2] == 0x12;
        dialog->accept();
    });
    const QPoint at = swatches->SwatchRect(2).center();
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, swatches->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(swatches, &twice);
    EXPECT_TRUE(sawLive);
    EXPECT_EQ(colour(2), (std::array<int, 3>{0x12, 0x34, 0x56}));
    EXPECT_EQ(shownAt(0, 1), QColor(0x12, 0x34, 0x56));
    // A ramp over 1 ... 4 chosen with Shift.
    press(QEvent::MouseButtonPress, 1);
    press(QEvent::MouseButtonRelease, 1);
    press(QEvent::MouseButtonPress, 4, Qt::ShiftModifier);
    press(QEvent::MouseButtonRelease, 4, Qt::ShiftModifier);
    window.Action(CommandId::kRampSrgb)->trigger();
    EXPECT_EQ(colour(2), (std::array<int, 3>{255, 170, 170}));
    window.Action(CommandId::kUndo)->trigger();
    EXPECT_EQ(colour(2), (std::array<int, 3>{0x12, 0x34, 0x56}));
    // Saved in its own format; the bank is as it was.
    window.Action(CommandId::kSavePalette)->trigger();
    const auto read = ReadPalettePath("p.hex");
    ASSERT_TRUE(read.palette);
    EXPECT_EQ(read.palette->colours[3 * 2], 0x12);
    EXPECT_EQ(read.palette->colours[3 * 2 + 2], 0x56);
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_EQ(ReadFile("p.zel"), original);
}

// Closing with edits pending asks first: Cancel keeps the window and the edits, Discard
// closes without writing.
TEST_F(Viewer, TheQuestionOnClose) {
    const Bytes original = MakeBank(2, 2, Images({1, 2}));
    WriteFile("e.zel", original);
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    window.DeleteSelected();
    QString asked;
    AnswerNextQuestion("Cancel", &asked);
    EXPECT_FALSE(window.close());
    EXPECT_EQ(asked, "Save the changes to e.zel?");
    EXPECT_TRUE(window.isVisible());
    AnswerNextQuestion("Do&n't Save");
    EXPECT_TRUE(window.close());
    EXPECT_EQ(ReadFile("e.zel"), original);
}

// Space plays the selected range one image large, looping, a frame a tick of a timer set by
// the window's rate; Space pauses, the arrows step, Escape goes back to the grid with the
// selection as it was. A range the cache holds is decoded once, however often it loops.
TEST_F(Viewer, PlayLoopsTheSelectionAndSpacePauses) {
    WriteFile("p.zel", MakeBank(2, 2, Images({1, 2, 3, 4, 5, 6})));
    ASSERT_TRUE(window.OpenFile("p.zel", true));
    // Space is the window's shortcut, which a window takes only while it is active: on an X
    // server with no window manager, nothing makes it so but asking.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Grid()->SetCurrent(1);
    window.Grid()->SetCurrent(3, CGridView::Select::Extend);
    window.SetFps(50);
    EXPECT_EQ(window.Viewer().FrameMs(), 20u);
    std::vector<std::uint64_t> shown;
    const auto decoded = window.Grid()->Cache().Decoded();
    QTest::keyClick(window.Grid(), Qt::Key_Space);
    EXPECT_TRUE(window.Playing());
    EXPECT_TRUE(window.Grid()->Single());
    EXPECT_TRUE(window.TickTimer().isActive());
    // A frame each 20 ms of the viewer's clock, however often the timer ticks.
    for (int n = 0; n < 7; ++n) {
        clock.Advance(10);
        window.Tick();
        clock.Advance(10);
        window.Tick();
        shown.push_back(window.Playback().Current());
    }
    for (std::size_t n = 0; n < shown.size(); ++n) EXPECT_EQ(shown[n], 1 + (n + 1) % 3) << n;
    EXPECT_LE(window.Grid()->Cache().Decoded() - decoded, 3u);
    QTest::keyClick(window.Grid(), Qt::Key_Space);
    EXPECT_FALSE(window.Playing());
    const auto paused = window.Playback().Current();
    EXPECT_FALSE(window.TickTimer().isActive());
    clock.Advance(100);
    window.Tick();
    EXPECT_EQ(window.Playback().Current(), paused);
    EXPECT_TRUE(window.StatusText().endsWith("of 3, paused")) << window.StatusText().toStdString();
    QTest::keyClick(window.Grid(), Qt::Key_Right);
    EXPECT_EQ(window.Playback().Current(), 1 + (paused % 3));
    QTest::keyClick(window.Grid(), Qt::Key_Left);
    QTest::keyClick(window.Grid(), Qt::Key_Left);
    EXPECT_EQ(window.Playback().Current(), 1 + (paused + 1) % 3);
    EXPECT_EQ(window.StatusText(), QString("image %1: frame %2 of 3, paused").arg(window.Playback().Current()).arg(window.Playback().Current()));
    QTest::keyClick(window.Grid(), Qt::Key_Escape);
    EXPECT_FALSE(window.Playback().Active());
    EXPECT_FALSE(window.Grid()->Single());
    EXPECT_EQ(window.Grid()->Selection(), (std::vector<std::uint64_t>{1, 2, 3}));
    // The rate is remembered.
    EXPECT_EQ(QSettings().value("fps").toInt(), 50);
}

// The onion skin: where the current frame is background, the frame before shows faintly.
TEST_F(Viewer, OnionSkinShowsTheFrameBeforeFaintly) {
    WriteFile("o.zel", MakeBank(2, 2, {{200, 0, 0, 0}, {0, 0, 0, 100}}));
    ASSERT_TRUE(window.OpenFile("o.zel", true));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Grid()->SelectAll();
    QTest::keyClick(window.Grid(), Qt::Key_Space);
    QTest::keyClick(window.Grid(), Qt::Key_Space);
    if (window.Playback().Current() != 1) QTest::keyClick(window.Grid(), Qt::Key_Right);
    ASSERT_EQ(window.Playback().Current(), 1u);
    const QRect view = window.Grid()->viewport()->rect();
    // One image large, centred, at the largest whole zoom that fits: the middle of pixel (0, 0).
    const int side = std::clamp(std::min(view.width() - 16, view.height() - 16) / 2, 1, kMaxZoom * 4);
    const QPoint topLeft((view.width() - 2 * side) / 2 + side / 2, (view.height() - 2 * side) / 2 + side / 2);
    const QColor bare = Grab().pixelColor(topLeft);
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == "O&nion Skin") a->trigger();
    const QColor faint = Grab().pixelColor(topLeft);
    // Gray 200 at 30 % over the checkerboard: lighter than the bare checkerboard's square.
    EXPECT_NE(faint, bare);
    EXPECT_GT(faint.red(), bare.red());
    EXPECT_LT(faint.red(), 200 + 1);
    // The frame's own pixel stays its colour.
    const QPoint own(topLeft.x() + side, topLeft.y() + side);
    EXPECT_EQ(Grab().pixelColor(own), QColor(100, 100, 100));
}

// File > Export Animation writes the frames of the selection as a GIF of their exact indices,
// from the bank as saved and from edits not saved yet.
TEST_F(Viewer, ExportAnimationWritesTheSelectedFrames) {
    const auto images = Images({1, 2, 3, 4});
    WriteFile("a.zel", MakeBank(2, 2, images));
    ASSERT_TRUE(window.OpenFile("a.zel", true));
    window.Grid()->SetCurrent(1);
    window.Grid()->SetCurrent(2, CGridView::Select::Extend);
    const auto frames = [](const char* name) {
        std::vector<Bytes> out;
        const Bytes gif = ReadFile(name);
        picture::CGifReader reader;
        std::string error;
        if (!reader.Open(gif, {}, error)) return out;
        picture::PngPicture p;
        while (reader.Next(p, error) == picture::CGifReader::Step::kFrame) out.push_back(p.samples);
        return out;
    };
    EXPECT_EQ(window.ExportAnimation("saved.gif"), "2 frames from 2 exported into saved.gif.");
    EXPECT_EQ(frames("saved.gif"), (std::vector<Bytes>{images[1], images[2]}));
    window.DeleteSelected();
    window.Grid()->SelectAll();
    EXPECT_EQ(window.ExportAnimation("edited.gif"), "2 frames from 2 exported into edited.gif.");
    EXPECT_EQ(frames("edited.gif"), (std::vector<Bytes>{images[0], images[3]}));
}

// Export All tells which image it skipped and why, and a bank with edits pending exports
// its images as shown.
TEST_F(Viewer, ExportAllReportsWhatItSkipped) {
    Bytes bank = MakeBank(2, 1, {Bytes{1, 2}, Bytes{3, 4}, Bytes{5, 6}});
    // Image 1's record: a span of length 3 in a row of 2 pixels.
    bank[12 + 3 * 4 + 6 + 2] = 3;
    WriteFile("m.zel", bank);
    ASSERT_TRUE(window.OpenFile("m.zel", true));
    ASSERT_NE(window.EditDoc(), nullptr);
    const std::string fault = window.Document()->Read(1).fault;
    ASSERT_FALSE(fault.empty());
    const QString here = QDir::currentPath();
    EXPECT_EQ(window.ExportAll(here, "x").toStdString(),
              "2 png files from 3 exported.\nimage 1 breaks the bank's format: " + fault + "; skipped");
    EXPECT_TRUE(Exists("x0.png"));
    EXPECT_FALSE(Exists("x1.png"));
    EXPECT_TRUE(Exists("x2.png"));
    // After a delete not saved yet, the images as shown.
    window.Grid()->SetCurrent(1);
    window.DeleteSelected();
    EXPECT_EQ(window.ExportAll(here, "y"), "2 png files from 2 exported.");
    picture::IndexedImage second;
    std::string error;
    ASSERT_TRUE(picture::ReadIndexedPng(ReadFile("y1.png"), nullptr, {}, second, error)) << error;
    EXPECT_EQ(second.pixels, (Bytes{5, 6}));
}

// Long work runs on the job's thread while the window answers. Held at a known step, it
// shows its count in the progress dialog, the window still paints, and the editing commands
// wait; these tests run inside the window's wait for the job.
struct HeldJob {
    CViewerWindow& window;
    CManualClock& clock;
    CStepHold hold;
    bool looked = false;
    HeldJob(CViewerWindow& w, CManualClock& c, std::uint64_t at) : window(w), clock(c), hold(at) {
        window.Job().SetStepHook(std::ref(hold));
    }
    ~HeldJob() { window.Job().SetStepHook({}); }
    // `look` runs on the window's thread once the job stands at the step; the job goes on
    // when it returns.
    template <class Look>
    void Then(Look look) {
        QTimer::singleShot(0, &window, [this, look] {
            hold.WaitHeld();
            // The job has taken its moment: its progress is due.
            clock.Advance(CViewer::kProgressDelayMs);
            look();
            looked = true;
            hold.Release();
        });
    }
    // The dialog, once it shows, and its text; then Cancel, as the user clicks it.
    QString ProgressText() {
        EXPECT_EVENTUALLY(window.Progress() && window.Progress()->isVisible(), 5000);
        return window.Progress() ? window.Progress()->labelText() : QString();
    }
    void ClickCancel() {
        ASSERT_TRUE(window.Progress());
        auto* cancel = window.Progress()->findChild<QPushButton*>();
        ASSERT_TRUE(cancel);
        cancel->click();
    }
};

// Export All, cancelled after its first file: the dialog counted it, the grid still painted,
// the editing commands waited; only the whole file is left, and the report says so.
TEST_F(Viewer, ACancelledExportLeavesOnlyWholeFiles) {
    WriteFile("e.zel", MakeBank(2, 2, Images({1, 2, 3, 4})));
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    HeldJob job(window, clock, 1);
    job.Then([&] {
        EXPECT_EQ(job.ProgressText(), "Exporting 1 of 4 images\u2026");
        EXPECT_FALSE(window.Action(CommandId::kDelete)->isEnabled());
        EXPECT_FALSE(window.Action(CommandId::kSave)->isEnabled());
        EXPECT_TRUE(window.Action(CommandId::kZoomIn)->isEnabled());
        EXPECT_EQ(Grab().pixelColor(At(1, 1, 0)), Colour(window.CurrentPalette(), 2));
        job.ClickCancel();
    });
    EXPECT_EQ(window.ExportAll(QDir::currentPath(), "x"), "1 png file from 4 exported; cancelled.");
    EXPECT_TRUE(job.looked);
    EXPECT_FALSE(window.Progress());
    EXPECT_TRUE(window.Action(CommandId::kDelete)->isEnabled());
    picture::IndexedImage first;
    std::string error;
    ASSERT_TRUE(picture::ReadIndexedPng(ReadFile("x0.png"), nullptr, {}, first, error)) << error;
    EXPECT_EQ(first.pixels, Images({1})[0]);
    for (const char* name : {"x1.png", "x2.png", "x3.png"}) EXPECT_FALSE(Exists(name)) << name;
}

// A save cancelled half-way leaves the bank's bytes, the edits and their undo as they were;
// the next save writes them.
TEST_F(Viewer, ACancelledSaveLeavesTheBankAndItsUndo) {
    const Bytes original = MakeBank(2, 2, Images({1, 2, 3}));
    WriteFile("e.zel", original);
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    window.DeleteSelected();
    {
        HeldJob job(window, clock, 0);
        job.Then([&] {
            EXPECT_EQ(job.ProgressText(), "Saving 0 of 2 images\u2026");
            EXPECT_FALSE(window.Action(CommandId::kUndo)->isEnabled());
            job.ClickCancel();
        });
        EXPECT_FALSE(window.Save());
        EXPECT_TRUE(job.looked);
    }
    EXPECT_EQ(ReadFile("e.zel"), original);
    EXPECT_TRUE(window.isWindowModified());
    EXPECT_EQ(window.EditDoc()->Model().StepsDone(), 1u);
    EXPECT_EQ(window.EditDoc()->Model().UndoName(), "Delete Image");
    EXPECT_EQ(window.Document()->Count(), 2u);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(".")) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"e.zel"});
    ASSERT_TRUE(window.Save());
    EXPECT_EQ(ReadFile("e.zel"), MakeBank(2, 2, Images({2, 3})));
}

// PNG files dropped on a bank are read on the job's thread; a cancel inserts none of them.
TEST_F(Viewer, ACancelledInsertOfDroppedFilesInsertsNothing) {
    WriteFile("e.zel", MakeBank(2, 2, Images({1})));
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    QMimeData mime;
    QList<QUrl> urls;
    for (int k = 0; k < 3; ++k) {
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(picture::WriteIndexedPng(Images({k + 5})[0], 2, 2, window.CurrentPalette(), true, png));
        const std::string name = "p" + std::to_string(k) + ".png";
        WriteFile(name, png);
        urls << QUrl::fromLocalFile(QDir::current().absoluteFilePath(QString::fromStdString(name)));
    }
    mime.setUrls(urls);
    const auto drop = [&] {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &enter);
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &event);
    };
    {
        HeldJob job(window, clock, 2);
        job.Then([&] {
            EXPECT_EQ(job.ProgressText(), "Reading 2 of 3 files\u2026");
            job.ClickCancel();
        });
        drop();
        EXPECT_TRUE(job.looked) << window.StatusText().toStdString();
    }
    EXPECT_EQ(window.Document()->Count(), 1u);
    EXPECT_FALSE(window.EditDoc()->Model().CanUndo());
    // Not cancelled, all three go in as one step.
    drop();
    ASSERT_EQ(window.Document()->Count(), 4u) << window.StatusText().toStdString();
    EXPECT_EQ(window.Document()->Read(3).pixels, Images({7})[0]);
}

// Home and End move through the grid as on Windows, by the core's rule (ViewRules_test holds
// the pages).
TEST_F(Viewer, HomeEndAndPageKeysMoveThroughTheGrid) {
    WriteFile("k.zel", MakeBank(2, 2, Images({1, 2, 3, 4, 5, 6, 7, 8, 9, 10})));
    ASSERT_TRUE(window.OpenFile("k.zel", true));
    window.Grid()->SetCurrent(3);
    QTest::keyClick(window.Grid(), Qt::Key_End);
    EXPECT_EQ(window.Grid()->Current(), 9u);
    QTest::keyClick(window.Grid(), Qt::Key_Home);
    EXPECT_EQ(window.Grid()->Current(), 0u);
    QTest::keyClick(window.Grid(), Qt::Key_End);
    QTest::keyClick(window.Grid(), Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(window.Grid()->Selection().size(), 10u) << "Shift extends the selection";
}

// A bank opened read-only, or one its user may not write, is shown but not edited: the editing
// commands are off and the status bar says why.
TEST_F(Viewer, AReadOnlyBankIsShownAndNotEdited) {
    const Bytes bank = MakeBank(2, 2, Images({1, 2, 3}));
    WriteFile("r.zel", bank);
    ASSERT_TRUE(window.OpenFile("r.zel", true, true));
    EXPECT_EQ(window.EditDoc(), nullptr);
    EXPECT_EQ(window.StatusText(), "3 images (2 x 2); read-only: opened read-only");
    EXPECT_FALSE(window.Action(CommandId::kDelete)->isEnabled());
    EXPECT_FALSE(window.Action(CommandId::kSave)->isEnabled());
    window.DeleteSelected();
    EXPECT_EQ(window.Document()->Count(), 3u);
    std::filesystem::permissions("r.zel", std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                              std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    ASSERT_TRUE(window.OpenFile("r.zel", true));
    EXPECT_EQ(window.EditDoc(), nullptr);
    EXPECT_EQ(window.StatusText(), "3 images (2 x 2); read-only: you may not write this file");
    EXPECT_EQ(ReadFile("r.zel"), bank);
    std::filesystem::permissions("r.zel", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

// The toolbar and the right-click menus are the table's commands, as the window's own actions
// (enabled and named as in the menus); the right button on a selected image keeps the
// selection for its menu.
TEST_F(Viewer, ToolbarAndContextMenusComeFromTheTable) {
    WriteFile("m.zel", MakeBank(2, 2, Images({1, 2, 3, 4})));
    ASSERT_TRUE(window.OpenFile("m.zel", true));
    auto* bar = window.findChild<QToolBar*>("toolbar");
    ASSERT_NE(bar, nullptr);
    std::vector<QAction*> shown;
    for (QAction* a : bar->actions())
        if (!a->isSeparator()) shown.push_back(a);
    std::vector<QAction*> wanted;
    for (const auto& id : ToolbarCommands())
        if (id) wanted.push_back(window.Action(*id));
    EXPECT_EQ(shown, wanted);
    // The drawing tools on a bar of their own, the one chosen checked.
    auto* tools = window.findChild<QToolBar*>("tools");
    ASSERT_NE(tools, nullptr);
    std::vector<QAction*> toolActions;
    for (const CommandId id : ToolButtons()) toolActions.push_back(window.Action(id));
    const QList<QAction*> onBar = tools->actions();
    EXPECT_EQ(std::vector<QAction*>(onBar.begin(), onBar.end()), toolActions);
    window.Action(CommandId::kToolFill)->trigger();
    EXPECT_TRUE(window.Action(CommandId::kToolFill)->isChecked());
    EXPECT_FALSE(window.Action(CommandId::kToolPencil)->isChecked());
    for (const bool over : {true, false}) {
        std::unique_ptr<QMenu> menu(window.ContextMenu(over));
        std::vector<QAction*> items, expected;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) items.push_back(a);
        for (const auto& id : ContextCommands(over))
            if (id) expected.push_back(window.Action(*id));
        EXPECT_EQ(items, expected) << over;
    }
    EXPECT_TRUE(window.Action(CommandId::kDelete)->isEnabled());
    window.Grid()->SetCurrent(1);
    window.Grid()->SetCurrent(2, CGridView::Select::Extend);
    QTest::mouseClick(window.Grid()->viewport(), Qt::RightButton, Qt::NoModifier, At(2, 0, 0));
    EXPECT_EQ(window.Grid()->Selection(), (std::vector<std::uint64_t>{1, 2})) << "kept for the menu";
    QTest::mouseClick(window.Grid()->viewport(), Qt::RightButton, Qt::NoModifier, At(3, 0, 0));
    EXPECT_EQ(window.Grid()->Selection(), (std::vector<std::uint64_t>{3})) << "an image not selected is chosen";
}

// Open Raw Series with edits pending asks first, as Open does: Cancel keeps the bank and
// its edits.
TEST_F(Viewer, OpenRawSeriesAsksBeforeSettingEditsAside) {
    WriteFile("e.zel", MakeBank(2, 2, Images({1, 2, 3})));
    WriteFile("r0.raw", Bytes(4, 7));
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    window.Grid()->SetCurrent(0);
    window.DeleteSelected();
    ASSERT_EQ(window.Document()->Count(), 2u);
    QString asked;
    AnswerNextQuestion("Cancel", &asked);
    EXPECT_FALSE(window.OpenRaw("r", 2, 2, 0, 0));
    EXPECT_EQ(asked, "Save the changes to e.zel?");
    ASSERT_NE(window.EditDoc(), nullptr);
    EXPECT_EQ(window.Document()->Count(), 2u) << "the edits stay";
    AnswerNextQuestion("Do&n't Save");
    EXPECT_TRUE(window.OpenRaw("r", 2, 2, 0, 0));
    EXPECT_EQ(window.EditDoc(), nullptr);
    EXPECT_EQ(window.Document()->Count(), 1u);
}

// Closing the window during a job asks whether to cancel it; Yes cancels it, and the window
// closes once it has ended.
TEST_F(Viewer, ClosingDuringAJobAsksToCancelIt) {
    WriteFile("e.zel", MakeBank(2, 2, Images({1, 2, 3, 4})));
    ASSERT_TRUE(window.OpenFile("e.zel", true));
    HeldJob job(window, clock, 1);
    QString asked;
    job.Then([&] {
        AnswerNextQuestion("&Keep Working", &asked);
        EXPECT_FALSE(window.close());
        EXPECT_EQ(asked, "Exporting 1 of 4 images\u2026 Cancel it and close the window?");
        EXPECT_FALSE(window.Job().CancelAsked());
        AnswerNextQuestion("&Cancel It and Close");
        EXPECT_FALSE(window.close());
        EXPECT_TRUE(window.Job().CancelAsked());
        EXPECT_TRUE(window.isVisible());
    });
    EXPECT_EQ(window.ExportAll(QDir::currentPath(), "x"), "1 png file from 4 exported; cancelled.");
    EXPECT_TRUE(job.looked);
    EXPECT_EVENTUALLY(!window.isVisible(), 5000);
}

// A bank cut short opens for editing: the status line says why Save is held back; Repair
// leaves out the broken images as one step, and Save As writes what zeltool repair writes.
TEST_F(Viewer, ACutBankIsRepairedAndSaved) {
    const std::string samples = ZEL_SOURCE_DIR "/samples/";
    const Bytes whole = ReadFile(samples + "sprites.zel");
    const Bytes cut(whole.begin(), whole.begin() + 700);
    WriteFile("cut.zel", cut);
    ASSERT_TRUE(window.OpenFile("cut.zel", true));
    ASSERT_TRUE(window.EditDoc());
    EXPECT_EQ(window.StatusText(), "8 images (16 x 16); image 3 lies past the end of the file; delete or replace it first");
    EXPECT_TRUE(window.Document()->Read(2).fault.empty());
    EXPECT_FALSE(window.Document()->Read(3).fault.empty());
    ASSERT_TRUE(window.Repair(false));
    EXPECT_EQ(window.Document()->Count(), 3u);
    EXPECT_EQ(window.StatusText(), "3 images (16 x 16)");
    EXPECT_EQ(window.Action(CommandId::kUndo)->text(), "&Undo Repair");
    ASSERT_TRUE(window.SaveAs("saved.zel"));
    bank::CBankReader reader;
    ASSERT_TRUE(reader.Open("cut.zel"));
    const bank::RepairOutcome repaired = bank::RepairBank(reader, bank::ExamineBank(reader), "repaired.zel", false);
    ASSERT_TRUE(repaired.written) << repaired.error;
    EXPECT_EQ(ReadFile("saved.zel"), ReadFile("repaired.zel"));
    EXPECT_EQ(ReadFile("cut.zel"), cut);
    // Nothing left to repair.
    EXPECT_FALSE(window.Repair(false));
}

// zelview Help is a window that lists every command of the table, and the mouse's actions.
TEST_F(Viewer, HelpIsAWindowOfEveryCommand) {
    window.Action(CommandId::kHelp)->trigger();
    auto* help = window.findChild<QDialog*>("help");
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    const QString text = help->findChild<QPlainTextEdit*>("helpText")->toPlainText();
    for (const Command& c : Commands()) EXPECT_TRUE(text.contains(QString::fromStdString(PlainText(c.text)))) << c.text;
    for (const char* mouse : {"dragged", "Shift held", "Ctrl+wheel"}) EXPECT_TRUE(text.contains(mouse)) << mouse;
}

// Export Animation adds .gif to a name without one, and scales each pixel to a block.
TEST_F(Viewer, ExportAnimationAddsGifAndScales) {
    WriteFile("a.zel", MakeBank(2, 2, Images({1, 2})));
    ASSERT_TRUE(window.OpenFile("a.zel", true));
    window.Grid()->SelectAll();
    EXPECT_EQ(window.ExportAnimation("coinanim", 3), "2 frames from 2 exported into coinanim.gif.");
    EXPECT_FALSE(Exists("coinanim"));
    picture::CGifReader gif;
    std::string error;
    const Bytes file = ReadFile("coinanim.gif");
    ASSERT_TRUE(gif.Open(file, {}, error)) << error;
    EXPECT_EQ(gif.Width(), 6u);
    EXPECT_EQ(gif.Height(), 6u);
    // A name with an extension keeps it.
    EXPECT_EQ(window.ExportAnimation("coin.anim"), "2 frames from 2 exported into coin.anim.");
}

// View > Pixel Grid draws lines between the pixels from zoom 4 up, and not below.
TEST_F(Viewer, PixelGridFromZoomFour) {
    WriteFile("g.zel", MakeBank(4, 4, {Bytes(16, 7)}));
    ASSERT_TRUE(window.OpenFile("g.zel", true));
    const QColor seven = Colour(window.CurrentPalette(), 7);
    const auto between = [&] {  // the first line of the cell's pixels: between pixels 0 and 1
        const QPoint inside = At(0, 1, 1);
        const int z = window.Grid()->Zoom();
        return Grab().pixelColor(QPoint(inside.x() - z / 2, inside.y()));
    };
    window.Grid()->SetZoom(4);
    EXPECT_EQ(between(), seven);
    window.Action(CommandId::kPixelGrid)->trigger();
    EXPECT_NE(between(), seven);
    EXPECT_EQ(Grab().pixelColor(At(0, 1, 1)), seven) << "the pixel itself keeps its colour";
    window.Grid()->SetZoom(3);
    EXPECT_EQ(between(), seven);
    EXPECT_TRUE(QSettings().value("pixelGrid").toBool());
}

// View > Palette Panel hides the panel and brings it back; a new window starts as it was left.
TEST_F(Viewer, ThePalettePanelIsHiddenFromTheViewMenuAndStaysSo) {
    auto* dock = window.findChild<QDockWidget*>("paletteDock");
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_TRUE(window.Action(CommandId::kPalettePanel)->isChecked());
    window.Action(CommandId::kPalettePanel)->trigger();
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(window.Action(CommandId::kPalettePanel)->isChecked());
    {
        CViewerWindow again;
        again.show();
        EXPECT_FALSE(again.findChild<QDockWidget*>("paletteDock")->isVisible()) << "remembered";
    }
    window.Action(CommandId::kPalettePanel)->trigger();
    EXPECT_TRUE(dock->isVisible());
}

// Ctrl with the numeric keypad's + and - zooms, as with the main keyboard's.
TEST_F(Viewer, CtrlAndTheKeypadsPlusAndMinusZoom) {
    WriteFile("k.zel", MakeBank(2, 2, Images({1, 2})));
    ASSERT_TRUE(window.OpenFile("k.zel", true));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Grid()->SetZoom(3);
    QTest::keyClick(window.Grid(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(window.Grid()->Zoom(), 4);
    QTest::keyClick(window.Grid(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(window.Grid()->Zoom(), 3);
}

// A bank opened the first time fits its images into the window's width, at most 8 x; the
// zoom shows on the status bar, and a file is opened again at the zoom it was left at.
TEST_F(Viewer, ZoomFitsShowsAndIsRemembered) {
    const std::string samples = ZEL_SOURCE_DIR "/samples/";
    ASSERT_TRUE(window.OpenFile(QString::fromStdString(samples + "sprites.zel"), true));
    const int fit = window.Grid()->Zoom();
    const int width = window.Grid()->viewport()->width();
    EXPECT_GT(fit, 1);
    EXPECT_GE(CGrid(16, 16, fit).Columns(width), 8u) << "all eight images in one row";
    EXPECT_TRUE(fit == kMaxFitZoom || CGrid(16, 16, fit + 1).Columns(width) < 8u) << "the largest such zoom";
    auto* label = window.findChild<QLabel*>("zoom");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QString("zoom %1 %").arg(fit * 100));
    window.Grid()->SetZoom(1);
    EXPECT_EQ(label->text(), "zoom 100 %");
    window.Action(CommandId::kZoomToFit)->trigger();
    EXPECT_EQ(window.Grid()->Zoom(), fit);
    window.Action(CommandId::kZoomIn)->trigger();
    {
        CViewerWindow again;
        again.resize(800, 600);
        again.show();
        ASSERT_TRUE(again.OpenFile(QString::fromStdString(samples + "sprites.zel"), true));
        EXPECT_EQ(again.Grid()->Zoom(), fit + 1);
    }
}

// Play reads Pause while it plays, in the menu and on the status bar's button; a note left on
// the status line goes with the next command.
TEST_F(Viewer, PlayReadsPauseAndNotesClear) {
    WriteFile("p.zel", MakeBank(2, 2, Images({1, 2, 3})));
    ASSERT_TRUE(window.OpenFile("p.zel", true));
    auto* button = window.findChild<QToolButton*>("playButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->defaultAction(), window.Action(CommandId::kPlay));
    window.TogglePlay();
    EXPECT_EQ(window.Action(CommandId::kPlay)->text(), "&Pause");
    window.TogglePlay();
    EXPECT_EQ(window.Action(CommandId::kPlay)->text(), "&Play");
    window.StopPlayback();
    EXPECT_FALSE(window.Repair(false));
    EXPECT_EQ(window.StatusText(), "No image is broken: nothing to repair.");
    window.Action(CommandId::kSelectAll)->trigger();
    EXPECT_EQ(window.StatusText(), "3 images (2 x 2)");
}

// Preferences: the desktop's program or a command; Test opens a sample image with it, %f
// standing for its file.
TEST_F(Viewer, PreferencesTestOpensASampleWithTheCommand) {
    const std::string here = std::filesystem::current_path().string();
    WriteFile("tester.sh", [&] {
        const std::string script = "cp \"$1\" '" + here + "/seen.png'\n";
        return Bytes(script.begin(), script.end());
    }());
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<QDialog*>("preferences");
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("desktopProgram")->isChecked());
        dialog->findChild<QRadioButton*>("ownCommand")->setChecked(true);
        dialog->findChild<QLineEdit*>("command")->setText(QString::fromStdString("bash \"" + here + "/tester.sh\" %f"));
        dialog->findChild<QPushButton*>("test")->click();
        dialog->accept();
    });
    window.Action(CommandId::kPreferences)->trigger();
    EXPECT_EQ(QSettings().value("paintCommand").toString().toStdString(), "bash \"" + here + "/tester.sh\" %f");
    EXPECT_EVENTUALLY(Exists("seen.png"), 5000);
    picture::IndexedImage sample;
    std::string error;
    ASSERT_TRUE(picture::ReadIndexedPng(ReadFile("seen.png"), nullptr, {}, sample, error)) << error;
    EXPECT_EQ(sample.width, 16u);
    EXPECT_EQ(sample.pixels[255], 255);
}

// The clipboard holds its picture whole: an image above 64 Mi pixels is refused with its size,
// before it is decoded, and the clipboard keeps what it had.
TEST_F(Viewer, TheClipboardRefusesAnImageTooLargeForIt) {
    const std::uint16_t w = 9000, h = 8000;
    Bytes bank = {0, 0, 0, 0, static_cast<std::uint8_t>(w & 0xFF), static_cast<std::uint8_t>(w >> 8),
                  static_cast<std::uint8_t>(h & 0xFF), static_cast<std::uint8_t>(h >> 8), 1, 0, 0, 0, 16, 0, 0, 0};
    for (std::uint32_t y = 0; y < h; ++y) bank.insert(bank.end(), {0xFF, 0xFF});
    const auto size = static_cast<std::uint32_t>(bank.size());
    for (int i = 0; i < 4; ++i) bank[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    WriteFile("large.zel", bank);
    ASSERT_TRUE(window.OpenFile("large.zel", true));
    QApplication::clipboard()->setText("kept");
    QString said;
    AnswerNextBox(QMessageBox::Ok, &said);
    window.Copy();
    EXPECT_EQ(said, "image 0 is 9000 x 8000, too large for the clipboard");
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
    EXPECT_EQ(ClipboardRefusal(3, 2, 8192, 4097), "2 images of 8192 x 4097 are too large for the clipboard together");
    EXPECT_FALSE(ClipboardRefusal(0, 1, 8192, 8192)) << "64 Mi pixels exactly still go";
}

// An image larger than a cell is shown scaled down, sampled from its records: the thumbnail
// shows each sampled pixel's colour, and the cache holds what is shown, not the image. One
// image large, only the part in sight is read.
TEST_F(Viewer, ALargeImageIsShownSampled) {
    const std::uint32_t w = 4000, h = 3000;
    Bytes image(std::size_t{w} * h, 0);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) image[std::size_t{y} * w + x] = static_cast<std::uint8_t>(1 + (x / 100 + y / 100 * 3) % 200);
    WriteFile("large.zel", MakeBank(static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), {image}));
    ASSERT_TRUE(window.OpenFile("large.zel", true));
    window.Grid()->SetZoom(1);
    const CGrid grid(w, h, 1);
    ASSERT_TRUE(grid.Scaled());
    const QImage shot = Grab();
    const auto [ox, oyContent] = grid.Origin(0, window.Grid()->viewport()->width());
    const std::int64_t oy = oyContent - window.Grid()->verticalScrollBar()->value();
    const auto sw = static_cast<std::uint32_t>(grid.ShownWidth()), sh = static_cast<std::uint32_t>(grid.ShownHeight());
    for (std::uint32_t j = 0; j < sh && oy + j < shot.height(); j += 97)
        for (std::uint32_t i = 0; i < sw && ox + i < shot.width(); i += 89) {
            if (oy + j < 0) continue;
            const std::uint8_t index = image[std::size_t{j * h / sh} * w + i * w / sw];
            EXPECT_EQ(shot.pixelColor(static_cast<int>(ox + i), static_cast<int>(oy + j)), Colour(window.CurrentPalette(), index))
                << i << ", " << j;
        }
    EXPECT_LT(window.Grid()->Cache().Held(), image.size() / 4) << "the thumbnail, not the image";
    // Hovering names the image's own pixel, read through its records.
    EXPECT_EQ(window.Grid()->IndexAt(0, 1234, 2345), image[std::size_t{2345} * w + 1234]);
    window.Grid()->SetSingle(true);
    const QImage large = Grab();
    EXPECT_LT(window.Grid()->Cache().Held(), image.size() / 4) << "sampled, not the image";
    // One image large, all of it sampled to fit the view, centred, as in the Win32 window.
    const CViewModel::LargeLayout layout = window.Viewer().View().Layout();
    ASSERT_TRUE(layout.read);
    const int vw = window.Grid()->viewport()->width(), vh = window.Grid()->viewport()->height();
    EXPECT_TRUE(layout.at.width == vw - 16 || layout.at.height == vh - 16) << "as large as fits";
    EXPECT_EQ(layout.at.x, (vw - layout.at.width) / 2);
    EXPECT_EQ(layout.at.y, (vh - layout.at.height) / 2);
    for (const QPoint at : {QPoint(vw / 2, vh / 2), QPoint(static_cast<int>(layout.at.x) + 3, static_cast<int>(layout.at.y) + 5),
                            QPoint(static_cast<int>(layout.at.x + layout.at.width) - 2, static_cast<int>(layout.at.y + layout.at.height) - 1)}) {
        const auto point = window.Grid()->CellUnder(window.Grid()->viewport()->mapToGlobal(at));
        ASSERT_TRUE(point);
        const auto x = static_cast<std::size_t>(at.x() - layout.at.x) * w / static_cast<std::size_t>(layout.at.width);
        const auto y = static_cast<std::size_t>(at.y() - layout.at.y) * h / static_cast<std::size_t>(layout.at.height);
        EXPECT_EQ(large.pixelColor(at), Colour(window.CurrentPalette(), image[y * w + x])) << at.x() << ", " << at.y();
    }
}

// The tools, driven by the pointer as a user would: a pencil stroke over the image shown large,
// read back from the screen and from the saved bank; undo and redo; a fill; the eyedropper;
// three selected images flipped from the Image menu.
TEST_F(Viewer, ThePencilFillAndEyedropperDrawOnTheImageShownLarge) {
    std::vector<Bytes> images = {Bytes(64, 1), Bytes(64, 2), Bytes(64, 3), Bytes(64, 4)};
    for (std::size_t k = 1; k < 4; ++k) images[k][0] = 5;  // a top left corner of their own
    WriteFile("d.zel", MakeBank(8, 8, images));
    ASSERT_TRUE(window.OpenFile("d.zel", false));
    window.Grid()->SetSingle(true);
    const auto layout = window.Viewer().View().Layout();
    ASSERT_GT(layout.zoom, 0);
    const auto at = [&](int x, int y) {
        return QPoint(static_cast<int>(layout.at.x) + x * layout.zoom + layout.zoom / 2, static_cast<int>(layout.at.y) + y * layout.zoom + layout.zoom / 2);
    };
    window.Action(CommandId::kToolPencil)->trigger();
    EXPECT_TRUE(window.Action(CommandId::kToolPencil)->isChecked());
    // The colours chosen in the palette panel: the left button the primary, the right the
    // secondary, named on the status bar.
    QTest::mouseClick(window.Swatches(), Qt::RightButton, {}, window.Swatches()->SwatchRect(3).center());
    QTest::mouseClick(window.Swatches(), Qt::LeftButton, {}, window.Swatches()->SwatchRect(9).center());
    EXPECT_EQ(window.Viewer().Drawing().Colour(MouseButton::kLeft), 9);
    EXPECT_EQ(window.Viewer().Drawing().Colour(MouseButton::kRight), 3);
    EXPECT_EQ(window.findChild<QLabel*>("status")->text().toStdString(), DrawColoursText(9, 3, window.Viewer().ShownPalette()));
    QWidget* view = window.Grid()->viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, at(1, 3));
    QMouseEvent move(QEvent::MouseMove, at(6, 3), view->mapToGlobal(at(6, 3)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_EQ(Grab().pixelColor(at(4, 3)), Colour(window.CurrentPalette(), 9)) << "the stroke shows while it is drawn";
    QTest::mouseRelease(view, Qt::LeftButton, {}, at(6, 3));
    EXPECT_EQ(Grab().pixelColor(at(4, 3)), Colour(window.CurrentPalette(), 9));
    EXPECT_EQ(Grab().pixelColor(at(4, 4)), Colour(window.CurrentPalette(), 1));
    EXPECT_EQ(window.Action(CommandId::kUndo)->text().toStdString(), "&Undo Pencil");
    ASSERT_TRUE(window.Save());
    {
        bank::CEditModel saved;
        std::string error;
        ASSERT_TRUE(saved.Open("d.zel", error)) << error;
        Bytes pixels;
        ASSERT_TRUE(saved.ImagePixels(0, pixels, error)) << error;
        Bytes want(64, 1);
        for (int x = 1; x <= 6; ++x) want[static_cast<std::size_t>(3 * 8 + x)] = 9;
        EXPECT_EQ(pixels, want);
    }
    window.Action(CommandId::kUndo)->trigger();
    EXPECT_EQ(Grab().pixelColor(at(4, 3)), Colour(window.CurrentPalette(), 1));
    window.Action(CommandId::kRedo)->trigger();
    EXPECT_EQ(Grab().pixelColor(at(4, 3)), Colour(window.CurrentPalette(), 9));
    // The eyedropper takes 9 with the right button; the fill pours it over the rest.
    window.Action(CommandId::kToolEyedropper)->trigger();
    QTest::mouseClick(view, Qt::RightButton, {}, at(2, 3));
    EXPECT_EQ(window.Viewer().Drawing().Colour(MouseButton::kRight), 9);
    window.Action(CommandId::kToolFill)->trigger();
    QTest::mouseClick(view, Qt::RightButton, {}, at(0, 0));
    EXPECT_EQ(Grab().pixelColor(at(7, 7)), Colour(window.CurrentPalette(), 9));
    EXPECT_EQ(window.Document()->Read(0).pixels, Bytes(64, 9));
    // Back to the grid: three images selected, flipped in one step.
    window.Grid()->SetSingle(false);
    window.Grid()->SelectRange(1, 3);
    window.Action(CommandId::kFlipVertical)->trigger();
    EXPECT_EQ(window.Action(CommandId::kUndo)->text().toStdString(), "&Undo Flip Vertical");
    for (std::uint64_t k = 1; k < 4; ++k) {
        EXPECT_EQ(window.Document()->Read(k).pixels[56], 5) << k;
        EXPECT_EQ(Grab().pixelColor(At(k, 0, 7)), Colour(window.CurrentPalette(), 5)) << k;
    }
    EXPECT_EQ(window.Grid()->Selection(), (std::vector<std::uint64_t>{1, 2, 3})) << "still selected";
}

// The Select tool by the pointer: a rectangle dragged out, then dragged inside to move its
// pixels, shown floating; Enter puts them down as one step that is saved; Escape puts a
// nudged piece back.
TEST_F(Viewer, ASelectionIsMovedByThePointer) {
    Bytes image(64, 1);
    image[0] = image[1] = 5;  // the top left pair
    WriteFile("s.zel", MakeBank(8, 8, {image}));
    ASSERT_TRUE(window.OpenFile("s.zel", false));
    window.Grid()->SetSingle(true);
    const auto layout = window.Viewer().View().Layout();
    ASSERT_GT(layout.zoom, 0);
    const auto at = [&](int x, int y) {
        return QPoint(static_cast<int>(layout.at.x) + x * layout.zoom + layout.zoom / 2, static_cast<int>(layout.at.y) + y * layout.zoom + layout.zoom / 2);
    };
    QWidget* view = window.Grid()->viewport();
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(view, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    };
    window.Action(CommandId::kToolSelect)->trigger();
    drag(at(0, 0), at(1, 0));
    EXPECT_EQ(window.Viewer().MarqueeOn(0), (Area{0, 0, 2, 1}));
    drag(at(0, 0), at(3, 4));
    EXPECT_TRUE(window.Viewer().Marquee().Floating());
    const QImage floating = Grab();
    EXPECT_EQ(floating.pixelColor(at(3, 4)), Colour(window.CurrentPalette(), 5)) << "the piece shows where it floats";
    EXPECT_NE(floating.pixelColor(at(1, 0)), Colour(window.CurrentPalette(), 5)) << "a hole where it was";
    EXPECT_NE(floating.pixelColor(at(1, 0)), Colour(window.CurrentPalette(), 1));
    EXPECT_EQ(window.Document()->Read(0).pixels, image) << "the bank unchanged while it floats";
    QTest::keyClick(window.Grid(), Qt::Key_Return);
    Bytes want(64, 1);
    want[0] = want[1] = 0;
    want[4 * 8 + 3] = want[4 * 8 + 4] = 5;
    EXPECT_EQ(window.Document()->Read(0).pixels, want);
    EXPECT_EQ(window.Action(CommandId::kUndo)->text().toStdString(), "&Undo Move Selection");
    EXPECT_EQ(Grab().pixelColor(at(4, 4)), Colour(window.CurrentPalette(), 5));
    ASSERT_TRUE(window.Save());
    {
        bank::CEditModel saved;
        std::string error;
        ASSERT_TRUE(saved.Open("s.zel", error)) << error;
        Bytes pixels;
        ASSERT_TRUE(saved.ImagePixels(0, pixels, error)) << error;
        EXPECT_EQ(pixels, want);
    }
    // The rectangle stays where it was put: the arrows nudge it, Escape puts it back.
    QTest::keyClick(window.Grid(), Qt::Key_Right);
    EXPECT_EQ(window.Viewer().MarqueeOn(0), (Area{4, 4, 6, 5}));
    EXPECT_EQ(Grab().pixelColor(at(5, 4)), Colour(window.CurrentPalette(), 5));
    QTest::keyClick(window.Grid(), Qt::Key_Escape);
    EXPECT_EQ(window.Viewer().MarqueeOn(0), (Area{3, 4, 5, 5}));
    EXPECT_EQ(Grab().pixelColor(at(5, 4)), Colour(window.CurrentPalette(), 1));
    EXPECT_TRUE(window.Grid()->Single()) << "Escape took the piece back, not the view";
    window.Action(CommandId::kUndo)->trigger();
    EXPECT_EQ(window.Document()->Read(0).pixels, image);
    // Copy puts the rectangle's pixels on the system clipboard as an indexed PNG, and Paste
    // floats them where the rectangle is.
    drag(at(0, 0), at(1, 0));
    window.Action(CommandId::kCopy)->trigger();
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_TRUE(mime->hasFormat("image/png"));
    const QImage copied = qvariant_cast<QImage>(mime->imageData());
    EXPECT_EQ(copied.size(), QSize(2, 1)) << "the piece, not the image";
    drag(at(6, 6), at(6, 6));  // a click: no rectangle, the Select tool still chosen
    window.Action(CommandId::kPaste)->trigger();
    ASSERT_TRUE(window.Viewer().Marquee().Floating());
    EXPECT_EQ(window.Viewer().MarqueeOn(0), (Area{0, 0, 2, 1})) << "at the top left without a rectangle";
    QTest::keyClick(window.Grid(), Qt::Key_Return);
    EXPECT_EQ(window.Document()->Read(0).pixels, image) << "the same pixels put back where they were copied from";
    // Another program's picture: its colours given the palette's indices.
    QImage outside(3, 1, QImage::Format_RGB32);
    for (int x = 0; x < 3; ++x) outside.setPixelColor(x, 0, Colour(window.CurrentPalette(), 7));
    QApplication::clipboard()->setImage(outside);
    drag(at(4, 4), at(5, 5));
    window.Action(CommandId::kPaste)->trigger();
    ASSERT_TRUE(window.Viewer().Marquee().Floating());
    EXPECT_EQ(window.Viewer().MarqueeOn(0), (Area{4, 4, 7, 5}));
    window.Action(CommandId::kToolPencil)->trigger();  // another command puts it down
    for (int x = 4; x < 7; ++x) EXPECT_EQ(window.Document()->Read(0).pixels[static_cast<std::size_t>(4 * 8 + x)], 7) << x;
    EXPECT_EQ(window.Action(CommandId::kUndo)->text().toStdString(), "&Undo Paste");
}

// One image large zoomed with Ctrl and the wheel around the pointer, moved with the middle
// button, and drawn on at that zoom where the pointer is.
TEST_F(Viewer, TheImageShownLargeZoomsAroundThePointerPansAndIsDrawnOn) {
    WriteFile("z.zel", MakeBank(40, 30, {Bytes(1200, 1)}));
    ASSERT_TRUE(window.OpenFile("z.zel", false));
    window.Grid()->SetSingle(true);
    QWidget* view = window.Grid()->viewport();
    const auto before = window.Viewer().View().Layout();
    ASSERT_GT(before.zoom, 0);
    const auto wheel = [&](QPoint at, int notches, Qt::KeyboardModifiers mods) {
        QWheelEvent e(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &e);
    };
    // In past the view's size, then the wheel with Ctrl around a point: the pixel under it
    // stays under it.
    for (int i = 0; i < 8; ++i) window.Action(CommandId::kZoomIn)->trigger();
    EXPECT_EQ(window.Viewer().View().Layout().zoom, before.zoom + 8);
    const QPoint p(view->width() / 2 + 30, view->height() / 2 - 20);
    const auto under = window.Viewer().View().PixelAt(p.x(), p.y());
    ASSERT_TRUE(under);
    wheel(p, 2, Qt::ControlModifier);
    const auto zoomed = window.Viewer().View().Layout();
    EXPECT_EQ(zoomed.zoom, before.zoom + 10);
    EXPECT_EQ(window.Viewer().View().PixelAt(p.x(), p.y()), under) << "around the pointer";
    ASSERT_NE(window.findChild<QLabel*>("zoom"), nullptr);
    EXPECT_EQ(window.findChild<QLabel*>("zoom")->text().toStdString(), ZoomText(zoomed.zoom)) << "the status bar names it";
    const auto large = window.Viewer().View().Layout();
    ASSERT_GT(large.at.width, view->width());
    const QPoint from(view->width() / 2, view->height() / 2), to = from + QPoint(-40, -25);
    QTest::mousePress(view, Qt::MiddleButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::MiddleButton, {}, to);
    const auto panned = window.Viewer().View().Layout();
    EXPECT_EQ(panned.at.x, large.at.x - 40);
    EXPECT_EQ(panned.at.y, large.at.y - 25);
    // Space held with the left button's drag moves it too, and plays nothing.
    window.Grid()->setFocus();
    QTest::keyPress(window.Grid(), Qt::Key_Space);
    QTest::mousePress(view, Qt::LeftButton, {}, to);
    const QPoint back = to + QPoint(10, 5);
    QMouseEvent spaceMove(QEvent::MouseMove, back, view->mapToGlobal(back), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &spaceMove);
    QTest::mouseRelease(view, Qt::LeftButton, {}, back);
    QTest::keyRelease(window.Grid(), Qt::Key_Space);
    EXPECT_EQ(window.Viewer().View().Layout().at.x, panned.at.x + 10);
    EXPECT_EQ(window.Viewer().View().Layout().at.y, panned.at.y + 5);
    EXPECT_FALSE(window.Viewer().Playback().Active()) << "a drag with Space plays nothing";
    EXPECT_EQ(window.Document()->Read(0).pixels, Bytes(1200, 1)) << "nor draws";
    // Space tapped, without a drag, plays as it always has.
    QTest::keyPress(window.Grid(), Qt::Key_Space);
    QTest::keyRelease(window.Grid(), Qt::Key_Space);
    EXPECT_TRUE(window.Viewer().Playback().Active()) << "Space tapped plays";
    QTest::keyClick(window.Grid(), Qt::Key_Escape);
    ASSERT_FALSE(window.Viewer().Playback().Active());
    // Back where the middle button left it, for the pencil below.
    ASSERT_TRUE(const_cast<CViewer&>(window.Viewer()).PanBy(-10, -5));
    EXPECT_EQ(window.Document()->Read(0).pixels, Bytes(1200, 1)) << "moving draws nothing";
    // A pencil click at that zoom draws the pixel under the pointer, and the screen shows it.
    window.Action(CommandId::kToolPencil)->trigger();
    QTest::mouseClick(window.Swatches(), Qt::LeftButton, {}, window.Swatches()->SwatchRect(9).center());
    const auto pixel = window.Viewer().View().PixelAt(from.x(), from.y());
    ASSERT_TRUE(pixel);
    QTest::mouseClick(view, Qt::LeftButton, {}, from);
    const Bytes drawn = window.Document()->Read(0).pixels;
    EXPECT_EQ(drawn[static_cast<std::size_t>(pixel->second * 40 + pixel->first)], 9);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), std::uint8_t{9}), 1);
    EXPECT_EQ(Grab().pixelColor(from), Colour(window.CurrentPalette(), 9));
    // Zoom to Fit gives the whole image back, centred.
    window.Action(CommandId::kZoomToFit)->trigger();
    EXPECT_EQ(window.Viewer().View().Layout().at, before.at);
}

// The pointer over the image drawn on is the brush's outline at the zoom, a cross for the
// tools without a brush, and the arrow over the grid.
TEST_F(Viewer, ThePointerShowsTheBrush) {
    WriteFile("c.zel", MakeBank(8, 8, {Bytes(64, 1)}));
    ASSERT_TRUE(window.OpenFile("c.zel", false));
    window.Action(CommandId::kToolPencil)->trigger();
    window.Action(CommandId::kBrushLarger)->trigger();
    window.Action(CommandId::kBrushLarger)->trigger();
    window.Grid()->SetSingle(true);
    // At 800 %: the brush of 3 is 24 pixels across.
    window.Action(CommandId::kActualSize)->trigger();
    for (int i = 0; i < 7; ++i) window.Action(CommandId::kZoomIn)->trigger();
    const auto layout = window.Viewer().View().Layout();
    ASSERT_EQ(layout.zoom, 8);
    QWidget* view = window.Grid()->viewport();
    const QPoint over(static_cast<int>(layout.at.x) + 4 * layout.zoom, static_cast<int>(layout.at.y) + 4 * layout.zoom);
    QTest::mouseMove(view, over);
    const auto expected = BrushCursor({3, BrushShape::kSquare}, 8);
    ASSERT_TRUE(expected);
    ASSERT_EQ(view->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(view->cursor().pixmap().width(), 24);
    EXPECT_EQ(view->cursor().hotSpot(), QPoint(expected->hotX, expected->hotY));
    const QImage shown = view->cursor().pixmap().toImage();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::black)) << "the outline's corner";
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::white)) << "light just inside it";
    EXPECT_EQ(shown.pixelColor(12, 12).alpha(), 0) << "clear in the middle";
    window.Action(CommandId::kBrushLarger)->trigger();
    EXPECT_EQ(view->cursor().pixmap().width(), 32) << "follows the brush";
    window.Action(CommandId::kToolFill)->trigger();
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    window.Grid()->SetSingle(false);
    EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
}

// A PNG picture: a press offers a copy to draw on; taken, it is drawn on and saved as a new
// file, its own file left as it was and refused as the target.
TEST_F(Viewer, APngIsDrawnOnAsACopyAndSavedAsANewFile) {
    Bytes png;
    ASSERT_TRUE(picture::WriteIndexedPng(Bytes(64, 3), 8, 8, picture::GrayscalePalette(), false, png));
    WriteFile("pic.png", png);
    ASSERT_TRUE(window.OpenFile("pic.png", false));
    window.Grid()->SetSingle(true);
    const auto layout = window.Viewer().View().Layout();
    ASSERT_GT(layout.zoom, 0);
    const QPoint at(static_cast<int>(layout.at.x) + 2 * layout.zoom + 1, static_cast<int>(layout.at.y) + 5 * layout.zoom + 1);
    QWidget* view = window.Grid()->viewport();
    window.Action(CommandId::kToolPencil)->trigger();
    QString asked;
    AnswerNextQuestion("Cancel", &asked);
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    EXPECT_NE(asked.indexOf("pic.png stays as it is"), -1) << asked.toStdString();
    EXPECT_EQ(window.EditDoc(), nullptr) << "declined: the picture as it was";
    AnswerNextQuestion("&Draw on a Copy");
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    ASSERT_NE(window.EditDoc(), nullptr);
    EXPECT_TRUE(window.Grid()->Single());
    QTest::mouseClick(window.Swatches(), Qt::LeftButton, {}, window.Swatches()->SwatchRect(9).center());
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    EXPECT_EQ(Grab().pixelColor(at), Colour(window.CurrentPalette(), 9));
    EXPECT_TRUE(window.isWindowModified());
    AnswerNextBox(QMessageBox::Ok);
    EXPECT_FALSE(window.SavePictureTo("pic.png")) << "never over its own file";
    EXPECT_EQ(ReadFile("pic.png"), png);
    ASSERT_TRUE(window.SavePictureTo("drawn.png"));
    EXPECT_FALSE(window.isWindowModified());
    EXPECT_TRUE(window.windowTitle().startsWith("drawn.png")) << window.windowTitle().toStdString();
    picture::PngPicture saved;
    std::string why;
    ASSERT_TRUE(picture::ReadPng(ReadFile("drawn.png"), {}, saved, why)) << why;
    Bytes want(64, 3);
    want[5 * 8 + 2] = 9;
    EXPECT_EQ(saved.samples, want);
    EXPECT_EQ(ReadFile("pic.png"), png) << "its own file as it was";
}

// Image > Replace Index and Resize Canvas through their dialogs: the values typed reach the
// core, and the grid shows the new size; undo gives the old one back.
TEST_F(Viewer, ReplaceIndexAndResizeCanvasFromTheirDialogs) {
    WriteFile("r.zel", MakeBank(2, 2, Images({1, 2})));
    ASSERT_TRUE(window.OpenFile("r.zel", false));
    window.Grid()->SetCurrent(0);
    const auto answer = [](const char* name, std::function<void(QDialog*)> fill) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, name, fill] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || dialog->objectName() != name) return;
            timer->stop();
            timer->deleteLater();
            fill(dialog);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        timer->start(20);
    };
    answer("replaceIndexDialog", [](QDialog* d) {
        d->findChild<QSpinBox*>("from")->setValue(1);
        d->findChild<QSpinBox*>("to")->setValue(7);
    });
    window.Action(CommandId::kReplaceIndex)->trigger();
    EXPECT_EQ(window.Document()->Read(0).pixels, Images({7})[0]);
    EXPECT_EQ(window.Document()->Read(1).pixels, Images({2})[0]) << "not selected";
    answer("resizeCanvasDialog", [](QDialog* d) {
        EXPECT_EQ(d->findChild<QSpinBox*>("width")->value(), 2) << "the bank's size to start from";
        d->findChild<QSpinBox*>("width")->setValue(3);
        d->findChild<QSpinBox*>("height")->setValue(1);
        d->findChild<QComboBox*>("anchor")->setCurrentText("Bottom right");
    });
    window.Action(CommandId::kResizeCanvas)->trigger();
    EXPECT_EQ(window.Document()->CellWidth(), 3u);
    EXPECT_EQ(window.Document()->Read(0).pixels, (Bytes{0, 7, 0})) << "the bottom row, one column of 0 on the left";
    EXPECT_EQ(window.Grid()->CellAt(1).pixels, (Bytes{0, 2, 0}));
    EXPECT_EQ(Grab().pixelColor(At(1, 1, 0)), Colour(window.CurrentPalette(), 2));
    window.Action(CommandId::kUndo)->trigger();
    EXPECT_EQ(window.Document()->CellWidth(), 2u);
    EXPECT_EQ(window.Grid()->CellAt(1).pixels, Images({2})[0]);
}

}  // namespace
}  // namespace zelview

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication app(argc, argv);
    // Settings of this process's own, in a folder removed at its end: ctest runs the tests in
    // processes side by side, and they must not read each other's palette or recent files.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QApplication::setOrganizationName("zeltools-test");
    QApplication::setApplicationName("zelview");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
