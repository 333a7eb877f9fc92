#pragma once
// The palette panel: the palette's 16 x 16 swatches, the words over the entry under the
// pointer below them (the core's), a frame around the index marked (the one under the pointer
// in an image), the entries chosen, and the core's marks on the entries (dimmed unused ones,
// a dot on those of one colour, a bar on the reserved). A click chooses an entry and a colour
// to draw with, Shift and a click extends the choice, a drag moves entries, a double-click
// changes one's colour; the window passes each to the core.
#include <QWidget>

#include <bitset>
#include <optional>

#include "picture/Palette.h"

namespace zelview {

class CSwatches : public QWidget {
    Q_OBJECT
public:
    explicit CSwatches(QWidget* parent);
    void SetPalette(const picture::Palette& palette);
    // The index framed; nothing: none.
    void SetMarked(std::optional<unsigned> index);
    std::optional<unsigned> Marked() const { return m_marked; }
    // The drawing's primary and secondary colours, marked in their swatches' corners.
    void SetDrawColours(unsigned primary, unsigned secondary);
    // The entries chosen (lo ... hi), outlined.
    void SetChosen(unsigned lo, unsigned hi);
    // The core's marks: dimmed, of the same colour as another, reserved.
    void SetMarks(const std::bitset<256>& dim, const std::bitset<256>& same, const std::bitset<256>& reserved);
    // The words under the swatches (the core's over the entry under the pointer).
    void SetWords(const QString& words);
    // The rectangle of swatch `index`, for tests that look at it on screen.
    QRect SwatchRect(unsigned index) const;

signals:
    void Hovered(std::optional<unsigned> index);
    // A swatch clicked: the left button chooses the primary colour, the right the secondary;
    // `extend`: Shift was held.
    void Chosen(unsigned index, bool secondary, bool extend);
    // The left button pressed on `from` and let go on `onto`, another entry.
    void Dragged(unsigned from, unsigned onto);
    void Opened(unsigned index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int Side() const;
    std::optional<unsigned> IndexAt(QPoint at) const;

    picture::Palette m_palette = picture::GrayscalePalette();
    QString m_under;
    std::optional<unsigned> m_marked;
    unsigned m_primary = 1, m_secondary = 0;
    unsigned m_chosenLo = 0, m_chosenHi = 0;
    std::bitset<256> m_dim, m_same, m_reserved;
    std::optional<unsigned> m_pressed;  // the entry the left button went down on
};

// Entry i's red, green and blue: "12 200 7".
QString Rgb(const picture::Palette& p, unsigned i);

}  // namespace zelview
