/*
 * Builds the dialog as a table in which each row holds the live editors of one range, with no
 * separate copy of the ranges. Ranges() reads them back from the cell widgets whenever they are
 * needed. Each edit, addition or removal ends in Check(), which shows the problem found and
 * decides whether OK can be pressed. The label and the OK button must therefore exist before the
 * first row is added.
 */
#include "zelview/qt/CyclingDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelview {

namespace {
enum Column { kFrom, kTo, kRate, kDirection, kColumns };
}

CCyclingDialog::CCyclingDialog(QWidget* parent, const std::vector<picture::CycleRange>& ranges, bool on) : QDialog(parent) {
    setObjectName("cyclingDialog");
    setWindowTitle("Colour Cycling");
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel("Entries From ... To rotate their colours at Rate steps a second, as a game cycles water or "
                             "fire. The bank's indices stay as they are.", this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_table = new QTableWidget(0, kColumns, this);
    m_table->setObjectName("ranges");
    m_table->setHorizontalHeaderLabels({"From", "To", "Rate (steps/s)", "Direction"});
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton("&Add Range", this);
    add->setObjectName("addRange");
    auto* remove = new QPushButton("&Remove Range", this);
    remove->setObjectName("removeRange");
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch();
    layout->addLayout(row);
    m_on = new QCheckBox("&Cycle the colours", this);
    m_on->setObjectName("cycleOn");
    m_on->setChecked(on);
    layout->addWidget(m_on);
    m_problem = new QLabel(this);
    m_problem->setObjectName("problem");
    layout->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        // After the last range, eight entries long.
        const auto now = Ranges();
        // A last range ending at 23 gives 24 to 31, and one ending at 255 gives 247 to 254. An
        // empty table starts at 16 to 23.
        const int lo = now.empty() ? 16 : std::min(247, now.back().hi + 1);
        AddRange({static_cast<std::uint8_t>(lo), static_cast<std::uint8_t>(std::min(255, lo + 7)), 8});
    });
    connect(remove, &QPushButton::clicked, this, &CCyclingDialog::RemoveRange);
    for (const auto& r : ranges) AddRange(r);
    // With no ranges given AddRange never runs, so the state of OK is settled here.
    Check();
}

void CCyclingDialog::AddRange(const picture::CycleRange& range) {
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // The range is set before the value, since a new spin box stops at 99 and would cut 200 down.
    // The signal is connected last, so that setting the value doesn't run Check() on a row still
    // lacking widgets, which Ranges() would dereference.
    const auto spin = [&](int lo, int hi, int value) {
        auto* s = new QSpinBox(m_table);
        s->setRange(lo, hi);
        s->setValue(value);
        connect(s, &QSpinBox::valueChanged, this, &CCyclingDialog::Check);
        return s;
    };
    m_table->setCellWidget(row, kFrom, spin(0, 255, range.lo));
    m_table->setCellWidget(row, kTo, spin(0, 255, range.hi));
    // The sign of the rate lives in the direction box: -8 shows as 8 and Backward. A rate of 0
    // shows as 1, the spin box's minimum.
    m_table->setCellWidget(row, kRate, spin(1, picture::kMaxCycleRate, std::abs(range.rate)));
    auto* direction = new QComboBox(m_table);
    direction->addItems({"Forward", "Backward"});
    direction->setCurrentIndex(range.rate < 0 ? 1 : 0);
    connect(direction, &QComboBox::currentIndexChanged, this, &CCyclingDialog::Check);
    m_table->setCellWidget(row, kDirection, direction);
    Check();
}

void CCyclingDialog::RemoveRange() {
    // Without a current row the last one goes; in an empty table this gives -1 and nothing is
    // removed.
    const int row = m_table->currentRow() >= 0 ? m_table->currentRow() : m_table->rowCount() - 1;
    if (row >= 0) m_table->removeRow(row);
    Check();
}

std::vector<picture::CycleRange> CCyclingDialog::Ranges() const {
    std::vector<picture::CycleRange> ranges;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        // The casts are unchecked, so they rely on AddRange having put these widget types in these
        // columns.
        const auto value = [&](int column) { return static_cast<QSpinBox*>(m_table->cellWidget(row, column))->value(); };
        const bool back = static_cast<QComboBox*>(m_table->cellWidget(row, kDirection))->currentIndex() == 1;
        ranges.push_back({static_cast<std::uint8_t>(value(kFrom)), static_cast<std::uint8_t>(value(kTo)),
                          back ? -value(kRate) : value(kRate)});
    }
    return ranges;
}

bool CCyclingDialog::On() const { return m_on->isChecked(); }

void CCyclingDialog::Check() {
    const auto ranges = Ranges();
    // An empty table counts as no problem, so OK stays enabled and the caller can receive an empty
    // list.
    const std::string problem = ranges.empty() ? std::string() : picture::CycleProblem(ranges);
    m_problem->setText(QString::fromStdString(problem));
    m_ok->setEnabled(problem.empty());
}

}  // namespace zelview
