#pragma once
// Palette > Colour Cycling: the ranges of entries that cycle, each with its rate in steps a
// second and its direction, as the paint programs of the 8-bit games had them, and whether
// the colours cycle now. A problem with the ranges (they overlap) is said, and OK waits.
#include <QDialog>

#include <vector>

#include "picture/ColourCycle.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace zelview {

class CCyclingDialog : public QDialog {
    Q_OBJECT
public:
    CCyclingDialog(QWidget* parent, const std::vector<picture::CycleRange>& ranges, bool on);
    std::vector<picture::CycleRange> Ranges() const;
    bool On() const;
    // A range more, or the selected one less (the dialog's buttons).
    void AddRange(const picture::CycleRange& range);
    void RemoveRange();

private:
    void Check();

    QTableWidget* m_table;
    QCheckBox* m_on;
    QLabel* m_problem;
    QPushButton* m_ok;
};

}  // namespace zelview
