// SPDX-License-Identifier: GPL-3.0-or-later
// RadioGroup: a framed group of radio buttons laid out in columns and chosen by index, as
// the compression settings and the time fixing dialog use it.
#pragma once

#include <QGroupBox>
#include <QStringList>

#include <vector>

class QButtonGroup;
class QRadioButton;

namespace editor {

class RadioGroup final : public QGroupBox {
    Q_OBJECT
  public:
    // The group is named name and its buttons name + "Item0", "Item1", ...; the items fill the
    // columns row by row.
    RadioGroup(const QString& name, const QString& caption, const QStringList& items, int columns,
               QWidget* parent);

    // The chosen item; -1 when none is chosen.
    int currentIndex() const;
    void setCurrentIndex(int index);

    int count() const { return static_cast<int>(items_.size()); }
    QRadioButton* item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

  private:
    QButtonGroup* group_;
    std::vector<QRadioButton*> items_;
};

} // namespace editor
