// SPDX-License-Identifier: GPL-3.0-or-later
// The directory list: building its entries and opening them.
#include "palette/dirlist.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <QStyledItemDelegate>

namespace palette {

namespace {
// Shows one folder as a small tree in a flat list: its parents from the root down, the folder
// itself as the current row, then its subfolders one step deeper. Each row carries its full path,
// which openRow reads, and its depth, which the delegate turns into an indent. setDirectory
// rebuilds the list and emits nothing itself; directoryChanged comes only from openRow, once the
// new list is in place.
constexpr int kPathRole = Qt::UserRole;
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndent = 10;

// Each entry sits one step further right than its parent, icon and name together.
class IndentDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem indented = option;
        // Only the left edge moves: a row of depth 3 starts 30 pixels further right.
        indented.rect.adjust(kIndent * index.data(kDepthRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Adds the indent to the width, so that a deep row asks for room for its whole name.
        return QStyledItemDelegate::sizeHint(option, index) +
               QSize(kIndent * index.data(kDepthRole).toInt(), 0);
    }
};

// Brings paths to one absolute spelling without "." or "..", so that openRow can compare them as
// strings.
QString clean(const QString& folder) {
    return QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
}

// The folder and its parents, the root first; works for folders that do not exist too.
QStringList chain(const QString& folder) {
    QStringList parts;
    QString at = QDir::fromNativeSeparators(folder);
    for (int guard = 0; guard < 256; ++guard) {
        parts.prepend(at);
        // Works on the text of the path alone. "/home/user" yields "/", "/home", "/home/user"; the
        // root is its own parent, which ends the loop.
        const QString up = QFileInfo(at).path();
        if (up == at || up.isEmpty() || up == QLatin1String(".")) break;
        at = up;
    }
    return parts;
}
} // namespace

DirectoryList::DirectoryList(QWidget* parent) : QListWidget(parent) {
    setIconSize(QSize(16, 16));
    setItemDelegate(new IndentDelegate(this));
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { openRow(row(item)); });
}

void DirectoryList::setDirectory(const QString& folder) {
    directory_ = clean(folder);
    clear();
    const QStringList parents = chain(directory_);
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    int depth = 0;
    for (const QString& p : parents) {
        // A root has no file name, so its path serves as the name.
        const QString name = QFileInfo(p).fileName().isEmpty() ? QDir::toNativeSeparators(p)
                                                               : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(open, name, this);
        item->setData(kPathRole, QDir::toNativeSeparators(p));
        item->setData(kDepthRole, depth);
        ++depth;
    }
    // Must come before the subfolders are added, while the last row is still the folder itself.
    setCurrentRow(count() - 1);
    const QStringList subfolders =
        QDir(directory_)
            .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& sub : subfolders) {
        auto* item = new QListWidgetItem(closed, sub, this);
        item->setData(kPathRole, QDir::toNativeSeparators(QDir(directory_).filePath(sub)));
        // depth has already passed the folder: below "/home/user", at depth 2, the subfolders get
        // 3.
        item->setData(kDepthRole, depth);
    }
}

void DirectoryList::openRow(int row) {
    const QListWidgetItem* it = item(row);
    if (!it) return;
    // The path is copied out because setDirectory clears the list and deletes the item it came
    // from.
    const QString path = clean(it->data(kPathRole).toString());
    if (path == directory_) return;
    setDirectory(path);
    emit directoryChanged();
}

} // namespace palette
