/*
 * Builds the remap dialog and redraws its before and after preview at each change of a choice.
 * Changes go to UpdatePreview, which checks the reserved list, gathers the choices through Options
 * and hands them to the caller's callback for the remapped indices. The callback's answer also
 * decides whether Remap can be pressed, so the dialog can't be accepted with choices that failed.
 * The original picture is turned into an image once, in the constructor, while the remapped one is
 * made anew each time.
 */
#include "zelview/qt/RemapDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zelview {

namespace {

// The picture as it is, in its own colours.
QImage Before(const picture::PngPicture& p) {
    // ARGB32 keeps the colour channels unmultiplied by alpha, which is the form qRgba packs them
    // in.
    QImage image(static_cast<int>(p.width), static_cast<int>(p.height), QImage::Format_ARGB32);
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            // Widened to size_t before multiplying, so a large picture can't overflow 32 bits. In
            // a picture 10 wide, pixel (2, 1) is number 12: its RGBA bytes start at sample 48, or
            // its index is sample 12.
            const std::size_t at = std::size_t{y} * p.width + x;
            if (p.colour) {
                const std::uint8_t* c = &p.samples[4 * at];
                image.setPixel(static_cast<int>(x), static_cast<int>(y), qRgba(c[0], c[1], c[2], c[3]));
            } else {
                // An indexed sample picks three bytes from the colour table and one from the alpha
                // table, so entry 5 reads colours 15 to 17 and alpha 5.
                const std::size_t i = p.samples[at];
                image.setPixel(static_cast<int>(x), static_cast<int>(y),
                               qRgba(p.colours[3 * i], p.colours[3 * i + 1], p.colours[3 * i + 2], p.alpha[i]));
            }
        }
    return image;
}

// Side in pixels of each preview square. Two of them with a gap of 8 make 392 by 192, the second
// starting at x = 200.
constexpr int kPreviewSide = 192;

}  // namespace

// `picture` may be null: m_before then stays a null image and the preview leaves its place blank.
// `width` and `height` must be those of the indices `remapped` returns, since UpdatePreview lays
// the bytes out by them.
CRemapDialog::CRemapDialog(QWidget* parent, const QString& refusal, const picture::PngPicture* picture, std::uint32_t width,
                           std::uint32_t height, const picture::Palette& palette, Remapped remapped)
    : QDialog(parent), m_width(width), m_height(height), m_palette(palette), m_remapped(std::move(remapped)) {
    setObjectName("remapDialog");
    setWindowTitle("Remap to Nearest Colours");
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(refusal, this);
    text->setObjectName("refusal");
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    m_dither = new QComboBox(this);
    m_dither->setObjectName("dither");
    // The order must match kDithers in Options, which looks the choice up by its position.
    m_dither->addItems({"None", "Ordered (the same pattern in every frame)", "Floyd-Steinberg"});
    form->addRow("&Dither:", m_dither);
    m_amount = new QSpinBox(this);
    m_amount->setObjectName("amount");
    m_amount->setRange(0, 100);
    m_amount->setValue(100);
    m_amount->setSuffix(" %");
    form->addRow("&Amount:", m_amount);
    m_reserve = new QLineEdit(this);
    m_reserve->setObjectName("reserve");
    m_reserve->setPlaceholderText("e.g. 240-255,7");
    m_reserve->setToolTip("Indices the remap and the dither never give: a game's cycling colours, its interface");
    form->addRow("&Reserved indices:", m_reserve);
    layout->addLayout(form);
    m_preview = new QLabel(this);
    m_preview->setObjectName("preview");
    m_preview->setMinimumSize(2 * kPreviewSide + 8, kPreviewSide);
    layout->addWidget(m_preview);
    m_problem = new QLabel(this);
    m_problem->setObjectName("problem");
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    m_ok = buttons->addButton("Remap", QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (picture) m_before = Before(*picture);
    // Connected only after every widget exists and has its first value: filling the combo box
    // would otherwise call UpdatePreview before m_amount, m_problem and m_ok are set. The call
    // below then draws the first preview.
    connect(m_dither, &QComboBox::currentIndexChanged, this, &CRemapDialog::UpdatePreview);
    connect(m_amount, &QSpinBox::valueChanged, this, &CRemapDialog::UpdatePreview);
    connect(m_reserve, &QLineEdit::textChanged, this, &CRemapDialog::UpdatePreview);
    UpdatePreview();
}

picture::ColourOptions CRemapDialog::Options() const {
    static const picture::Dither kDithers[] = {picture::Dither::kNone, picture::Dither::kOrdered, picture::Dither::kFloydSteinberg};
    picture::ColourOptions options = picture::RemapOptions(kDithers[std::max(0, m_dither->currentIndex())]);
    // Percent to a fraction: 35 becomes 0.35.
    options.amount = static_cast<float>(m_amount->value()) / 100.0f;
    std::string why;
    // An empty field, or a list that doesn't parse, leaves the reserved indices as RemapOptions
    // set them. UpdatePreview stops at a bad list and disables Remap, so such a list never comes
    // with an accepted dialog.
    if (const auto reserved = picture::ParseIndexList(m_reserve->text().trimmed().toStdString(), why);
        reserved && !m_reserve->text().trimmed().isEmpty())
        options.reserved = *reserved;
    return options;
}

void CRemapDialog::UpdatePreview() {
    // The amount has no meaning without a dither, the first choice.
    m_amount->setEnabled(m_dither->currentIndex() != 0);
    std::string why;
    const QString reserve = m_reserve->text().trimmed();
    // A bad list ends the update here with its reason shown and Remap off; the last preview stays
    // on screen.
    if (!reserve.isEmpty() && !picture::ParseIndexList(reserve.toStdString(), why)) {
        m_problem->setText(QString::fromStdString(why));
        m_ok->setEnabled(false);
        return;
    }
    const auto after = m_remapped(Options(), why);
    m_problem->setText(after ? QString() : QString::fromStdString(why));
    m_ok->setEnabled(after.has_value());
    // Before and after, side by side, each as large as fits.
    QPixmap shown(2 * kPreviewSide + 8, kPreviewSide);
    // A new pixmap's content is undefined, so it is cleared before drawing.
    shown.fill(Qt::transparent);
    QPainter p(&shown);
    const auto place = [&](const QImage& image, int x) {
        if (image.isNull()) return;
        // A whole-number scale keeps the pixels even: 64 by 48 gives min(3, 4) = 3, drawn as 192
        // by 144. The scale never falls below 1.
        const int scale = std::max(1, std::min(kPreviewSide / std::max(1, image.width()), kPreviewSide / std::max(1, image.height())));
        p.drawImage(QRect(x, 0, image.width() * scale, image.height() * scale), image);
    };
    place(m_before, 0);
    if (after) {
        // Wraps the bytes of `after` without copying. The row length is passed because the rows
        // are unpadded: QImage would otherwise assume rows padded to 4 bytes and read a width of
        // 10 as 12.
        QImage image(after->data(), static_cast<int>(m_width), static_cast<int>(m_height), static_cast<int>(m_width),
                     QImage::Format_Indexed8);
        QList<QRgb> colours;
        // Index 0 is shown transparent whatever colour the palette gives it.
        for (std::size_t i = 0; i < picture::kPaletteEntries; ++i)
            colours.push_back(i == 0 ? qRgba(0, 0, 0, 0) : qRgb(m_palette[3 * i], m_palette[3 * i + 1], m_palette[3 * i + 2]));
        image.setColorTable(colours);
        place(image.copy(), kPreviewSide + 8);
    }
    // The painter must let go of the pixmap before the label takes it.
    p.end();
    m_preview->setPixmap(shown);
}

}  // namespace zelview
