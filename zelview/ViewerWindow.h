#pragma once
// zelview's main window: the grid of a bank, a raw series or a PCX file in the chosen
// palette's colours, its menus, the palette panel and the status bar. What is shown comes
// from the Qt-free model (CDocument, CGrid, CCellCache); this window only draws it.
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "picture/Palette.h"
#include "zelview/Document.h"
#include "zelview/GridView.h"

namespace zelview {

class CSwatches;

class CViewerWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit CViewerWindow(QWidget* parent = nullptr);

    // Opens a bank, a PCX or a PNG file; false, with the reason in a message box unless `quiet`.
    bool OpenFile(const QString& path, bool quiet = false);
    bool OpenRaw(const QString& base, std::uint32_t width, std::uint32_t height, std::uint32_t from, std::uint32_t to);
    // A RIFF palette or an 8-bit PCX file's colours; false, with the palette check's words.
    bool LoadPalette(const QString& path, bool quiet = false);
    void UseGrayscale();
    // How notes name the palette shown: its file's name, or the grayscale ramp.
    std::string PaletteName() const;

    const CDocument* Document() const { return m_doc.get(); }
    CGridView* Grid() const { return m_grid; }
    QString StatusText() const;
    const picture::Palette& CurrentPalette() const { return m_palette; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void ShowDocument(std::unique_ptr<CDocument> doc, std::optional<std::uint64_t> keep);
    void Reload();
    void OnHovered(std::optional<GridPoint> point);
    void RememberRecent(const QString& path);
    void RebuildRecent();
    void RebuildPaletteMenu();
    void SetPalette(const picture::Palette& palette, const QString& source);
    void ShowProperties();
    void OpenRawDialog();
    void ExportSelected();
    void ExportAll();
    void Refuse(const QString& what, const QString& why);

    std::unique_ptr<CDocument> m_doc;
    CGridView* m_grid;
    CSwatches* m_swatches;
    QLabel* m_status;
    QMenu* m_recentMenu = nullptr;
    QMenu* m_paletteMenu = nullptr;
    QAction* m_indexZero = nullptr;
    QFileSystemWatcher m_watcher;
    picture::Palette m_palette = picture::GrayscalePalette();
    QString m_paletteSource;  // empty: the grayscale ramp
    // PCX files opened in this run, whose colours the Palette menu offers.
    std::vector<std::pair<QString, picture::Palette>> m_pcxPalettes;
    // How the document was opened, to open it again when its file changes.
    struct RawArgs {
        QString base;
        std::uint32_t width, height, from, to;
    };
    std::optional<RawArgs> m_raw;
};

}  // namespace zelview
