// SPDX-License-Identifier: GPL-3.0-or-later
// The radio group control.
#include "editor/radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

namespace editor {

// Each button's id in the group is its position in items, so currentIndex can hand back checkedId
// as it is.
RadioGroup::RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                       int columns, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
    setObjectName(name);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 6, 10, 8);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    // At least one column, since the row and column below are found by dividing by it. With 2
    // columns, item 3 goes to row 1, column 1.
    const int cols = std::max(1, columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(name + "Item" + QString::number(i));
        group_->addButton(b, i);
        grid->addWidget(b, i / cols, i % cols);
        items_.push_back(b);
    }
    for (int c = 0; c < cols; ++c)
        grid->setColumnStretch(c, 1);
}

int RadioGroup::currentIndex() const {
    return group_->checkedId();
}

// An index outside 0 to count() - 1 clears the choice, and currentIndex then gives -1.
void RadioGroup::setCurrentIndex(int index) {
    if (index >= 0 && index < count()) {
        item(index)->setChecked(true);
        return;
    }
    // An exclusive group never leaves its last button unchecked on its own.
    group_->setExclusive(false);
    for (QRadioButton* b : items_)
        b->setChecked(false);
    // Exclusive again, so that the next click leaves one button checked.
    group_->setExclusive(true);
}

} // namespace editor
