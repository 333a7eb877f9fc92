#pragma once
// The offer to remap a picture the palette can't hold: what the colour rules refused, the
// remap's choices (no dither, ordered or Floyd-Steinberg, how much of it, the indices kept
// free) and a preview of the picture before and after, made again at each change.
#include <QDialog>
#include <QLabel>

#include <functional>
#include <optional>

#include "picture/ColourRules.h"
#include "picture/Palette.h"
#include "picture/Png.h"

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace zelview {

class CRemapDialog : public QDialog {
    Q_OBJECT
public:
    // `remapped`: the picture's first image with the choices, or nothing with why not.
    using Remapped = std::function<std::optional<std::vector<std::uint8_t>>(const picture::ColourOptions&, std::string& why)>;
    CRemapDialog(QWidget* parent, const QString& refusal, const picture::PngPicture* picture, std::uint32_t width,
                 std::uint32_t height, const picture::Palette& palette, Remapped remapped);
    // The choices, once accepted.
    picture::ColourOptions Options() const;

private:
    void UpdatePreview();

    QComboBox* m_dither;
    QSpinBox* m_amount;
    QLineEdit* m_reserve;
    QLabel* m_preview;
    QLabel* m_problem;
    QPushButton* m_ok = nullptr;
    QImage m_before;
    std::uint32_t m_width, m_height;
    picture::Palette m_palette;
    Remapped m_remapped;
};

}  // namespace zelview
