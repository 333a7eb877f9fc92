/*
 * Draws the 256 palette entries as a grid of 16 by 16 swatches with a line of words beneath, and
 * turns mouse input into signals about entries. The setters store state and ask for a repaint,
 * most of them only if something changed; paintEvent then draws it all in layers. Painting and hit
 * testing share the side that Side works out from the widget's size, so a click lands on the
 * swatch seen there. The widget itself changes neither the palette nor the choice on a click: it
 * emits a signal and leaves that to the listener.
 */
#include "zelview/qt/Swatches.h"

#include <QMouseEvent>
#include <QPainter>

#include "zelview/core/StatusWords.h"

namespace zelview {

QString Rgb(const picture::Palette& p, unsigned i) { return QString::fromStdString(RgbText(p, i)); }

CSwatches::CSwatches(QWidget* parent) : QWidget(parent) {
    setObjectName("swatches");
    // Without tracking, moves arrive only while a button is held, and Hovered would not follow a
    // free pointer.
    setMouseTracking(true);
    setMinimumSize(16 * 12, 16 * 12 + 20);
}

void CSwatches::SetPalette(const picture::Palette& palette) {
    if (palette == m_palette) return;
    m_palette = palette;
    update();
}

void CSwatches::SetMarked(std::optional<unsigned> index) {
    if (index == m_marked) return;
    m_marked = index;
    update();
}

// The 20 pixels taken off the height are for the words. The minimum size of 192 by 212 gives
// min(192, 192) / 16 = 12. At least 1, because the hit tests divide by it.
int CSwatches::Side() const { return std::max(1, std::min(width(), height() - 20) / 16); }

// One pixel less than the side leaves a gap between swatches. With a side of 12, index 37 is
// column 5, row 2: a square of 11 at (60, 24).
QRect CSwatches::SwatchRect(unsigned index) const {
    const int side = Side();
    return QRect(static_cast<int>(index % 16) * side, static_cast<int>(index / 16) * side, side - 1, side - 1);
}

void CSwatches::SetChosen(unsigned lo, unsigned hi) {
    if (lo == m_chosenLo && hi == m_chosenHi) return;
    // Wrapped to 0 to 255, so paintEvent's loop stays within the grid. Both ends are included, and
    // a first above the last outlines nothing.
    m_chosenLo = lo % 256;
    m_chosenHi = hi % 256;
    update();
}

void CSwatches::SetMarks(const std::bitset<256>& dim, const std::bitset<256>& same, const std::bitset<256>& reserved) {
    if (dim == m_dim && same == m_same && reserved == m_reserved) return;
    m_dim = dim;
    m_same = same;
    m_reserved = reserved;
    update();
}

void CSwatches::SetWords(const QString& words) {
    if (words == m_under) return;
    m_under = words;
    update();
}

void CSwatches::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // palette() is Qt's own palette of the widget, for the panel, highlight and text; m_palette
    // holds the colours on show.
    const QColor back = palette().window().color();
    for (unsigned i = 0; i < 256; ++i) {
        QColor c(m_palette[3 * i], m_palette[3 * i + 1], m_palette[3 * i + 2]);
        // Dimmed: a third of its colour over the panel's.
        if (m_dim[i])
            c = QColor((c.red() + 2 * back.red()) / 3, (c.green() + 2 * back.green()) / 3, (c.blue() + 2 * back.blue()) / 3);
        p.fillRect(SwatchRect(i), c);
    }
    // The marks come in a second pass, over the finished fills. A side of 12 gives a dot of 2,
    // with a white rim of one pixel around it.
    const int dot = std::max(2, Side() / 5);
    for (unsigned i = 0; i < 256; ++i) {
        const QRect r = SwatchRect(i);
        // The same colour as another entry: a dot in the middle; reserved: a bar along the bottom.
        if (m_same[i]) {
            const QRect d(r.center().x() - dot / 2, r.center().y() - dot / 2, dot, dot);
            p.fillRect(d.adjusted(-1, -1, 1, 1), Qt::white);
            p.fillRect(d, Qt::black);
        }
        if (m_reserved[i]) {
            p.fillRect(QRect(r.left(), r.bottom() - 2, r.width(), 3), Qt::white);
            p.fillRect(QRect(r.left() + 1, r.bottom() - 1, r.width() - 2, 1), Qt::black);
        }
    }
    // The entries chosen, outlined in the highlight's colour.
    p.setPen(QPen(palette().highlight().color(), 2));
    // Moved in by one because the pen is two wide: the outline then stays inside its own swatch.
    for (unsigned i = m_chosenLo; i <= m_chosenHi; ++i) p.drawRect(SwatchRect(i).adjusted(1, 1, -1, -1));
    if (m_marked) {
        // Black and white, so that it shows on any colour.
        const QRect r = SwatchRect(*m_marked);
        p.setPen(QPen(Qt::white, 1));
        // drawRect with a pen one wide covers a pixel more than the rectangle's width and height,
        // hence the one taken off. The black frame lies just inside the white.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    // The primary colour's mark at the top left of its swatch, the secondary's at the bottom
    // right, black in white so that they show on any colour.
    const int mark = std::max(3, Side() / 3);
    // The primary comes last, so it stays on top if the two marks overlap on a tiny swatch of the
    // same index.
    for (const auto& [index, topLeft] : {std::pair{m_secondary, false}, std::pair{m_primary, true}}) {
        const QRect r = SwatchRect(index);
        const QRect corner = topLeft ? QRect(r.left(), r.top(), mark, mark) : QRect(r.right() - mark + 1, r.bottom() - mark + 1, mark, mark);
        p.fillRect(corner, Qt::white);
        p.fillRect(corner.adjusted(1, 1, -1, -1), Qt::black);
    }
    p.setPen(palette().text().color());
    p.drawText(QRect(0, 16 * Side() + 2, width(), 18), Qt::AlignLeft, m_under);
}

void CSwatches::SetDrawColours(unsigned primary, unsigned secondary) {
    m_primary = primary % 256;
    m_secondary = secondary % 256;
    update();
}

// The sign is tested on the point, not on the column: integer division rounds toward zero, so x =
// -5 with a side of 12 would pass as column 0. The gap pixels count as part of their swatch.
std::optional<unsigned> CSwatches::IndexAt(QPoint at) const {
    const int side = Side();
    const int col = at.x() / side, row = at.y() / side;
    if (at.x() < 0 || at.y() < 0 || col >= 16 || row >= 16) return std::nullopt;
    return static_cast<unsigned>(row * 16 + col);
}

// Only a left press is remembered as the possible start of a drag. Chosen is emitted at once on
// the press, so a drag also chooses its first entry.
void CSwatches::mousePressEvent(QMouseEvent* event) {
    const auto index = IndexAt(event->position().toPoint());
    if (!index || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) return;
    if (event->button() == Qt::LeftButton) m_pressed = index;
    emit Chosen(*index, event->button() == Qt::RightButton, (event->modifiers() & Qt::ShiftModifier) != 0);
}

void CSwatches::mouseReleaseEvent(QMouseEvent* event) {
    const auto from = m_pressed;
    // Cleared before any return, so that no release leaves an old start behind for a later one.
    m_pressed.reset();
    if (event->button() != Qt::LeftButton || !from) return;
    const auto onto = IndexAt(event->position().toPoint());
    // Released on the same swatch it was a plain click, already reported by the press; released
    // off the grid it is dropped.
    if (onto && *onto != *from) emit Dragged(*from, *onto);
}

// Qt's default handler would pass a double click on as another press. This one doesn't, so Chosen
// isn't emitted again and the release that follows starts from nothing.
void CSwatches::mouseDoubleClickEvent(QMouseEvent* event) {
    const auto index = IndexAt(event->position().toPoint());
    if (index && event->button() == Qt::LeftButton) emit Opened(*index);
}

void CSwatches::mouseMoveEvent(QMouseEvent* event) {
    const int side = Side();
    const QPoint at = event->position().toPoint();
    const int col = at.x() / side, row = at.y() / side;
    std::optional<unsigned> index;
    if (at.x() >= 0 && at.y() >= 0 && col < 16 && row < 16) index = static_cast<unsigned>(row * 16 + col);
    // Off the grid the words are cleared here; over a swatch they stay until SetWords changes
    // them.
    if (!index) SetWords(QString());
    emit Hovered(index);
}

// Once the pointer is outside no more moves arrive, so the words and the hover are ended here.
void CSwatches::leaveEvent(QEvent*) {
    SetWords(QString());
    emit Hovered(std::nullopt);
}

}  // namespace zelview
