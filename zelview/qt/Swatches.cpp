#include "zelview/qt/Swatches.h"

#include <QMouseEvent>
#include <QPainter>

#include "zelview/core/StatusWords.h"

namespace zelview {

QString Rgb(const picture::Palette& p, unsigned i) { return QString::fromStdString(RgbText(p, i)); }

CSwatches::CSwatches(QWidget* parent) : QWidget(parent) {
    setObjectName("swatches");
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

int CSwatches::Side() const { return std::max(1, std::min(width(), height() - 20) / 16); }

QRect CSwatches::SwatchRect(unsigned index) const {
    const int side = Side();
    return QRect(static_cast<int>(index % 16) * side, static_cast<int>(index / 16) * side, side - 1, side - 1);
}

void CSwatches::paintEvent(QPaintEvent*) {
    QPainter p(this);
    for (unsigned i = 0; i < 256; ++i) p.fillRect(SwatchRect(i), QColor(m_palette[3 * i], m_palette[3 * i + 1], m_palette[3 * i + 2]));
    if (m_marked) {
        // Black and white, so that it shows on any colour.
        const QRect r = SwatchRect(*m_marked);
        p.setPen(QPen(Qt::white, 1));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(QPen(Qt::black, 1));
        p.drawRect(r.adjusted(1, 1, -2, -2));
    }
    // The primary colour's mark at the top left of its swatch, the secondary's at the bottom
    // right, black in white so that they show on any colour.
    const int mark = std::max(3, Side() / 3);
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

std::optional<unsigned> CSwatches::IndexAt(QPoint at) const {
    const int side = Side();
    const int col = at.x() / side, row = at.y() / side;
    if (at.x() < 0 || at.y() < 0 || col >= 16 || row >= 16) return std::nullopt;
    return static_cast<unsigned>(row * 16 + col);
}

void CSwatches::mousePressEvent(QMouseEvent* event) {
    const auto index = IndexAt(event->position().toPoint());
    if (!index || (event->button() != Qt::LeftButton && event->button() != Qt::RightButton)) return;
    emit Chosen(*index, event->button() == Qt::RightButton);
}

void CSwatches::mouseMoveEvent(QMouseEvent* event) {
    const int side = Side();
    const QPoint at = event->position().toPoint();
    const int col = at.x() / side, row = at.y() / side;
    std::optional<unsigned> index;
    if (at.x() >= 0 && at.y() >= 0 && col < 16 && row < 16) index = static_cast<unsigned>(row * 16 + col);
    m_under = index ? QString("index %1: %2").arg(*index).arg(Rgb(m_palette, *index)) : QString();
    update();
    emit Hovered(index);
}

void CSwatches::leaveEvent(QEvent*) {
    m_under.clear();
    update();
    emit Hovered(std::nullopt);
}

}  // namespace zelview
