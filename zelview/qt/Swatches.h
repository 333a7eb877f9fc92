#pragma once
// The palette panel: the palette's 16 x 16 swatches, the index and colour under the pointer
// below them, a frame around the index marked (the one under the pointer in an image), and
// the index under the pointer told to the window, which marks its pixels in the images.
#include <QWidget>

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
    // The rectangle of swatch `index`, for tests that look at it on screen.
    QRect SwatchRect(unsigned index) const;

signals:
    void Hovered(std::optional<unsigned> index);
    // A swatch clicked: the left button chooses the primary colour, the right the secondary.
    void Chosen(unsigned index, bool secondary);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int Side() const;

    picture::Palette m_palette = picture::GrayscalePalette();
    QString m_under;
    std::optional<unsigned> m_marked;
    unsigned m_primary = 1, m_secondary = 0;
    std::optional<unsigned> IndexAt(QPoint at) const;
};

// Entry i's red, green and blue: "12 200 7".
QString Rgb(const picture::Palette& p, unsigned i);

}  // namespace zelview
