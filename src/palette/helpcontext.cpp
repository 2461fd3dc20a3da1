// SPDX-License-Identifier: GPL-3.0-or-later
// Help contexts on widgets and the F1 key that opens them.
#include "palette/helpcontext.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEvent>
#include <QShortcut>
#include <QWidget>

namespace palette {

namespace {
// The dynamic property that SetHelpContext writes and HelpContextOf reads; both must use the same
// name.
constexpr const char* kProperty = "helpContext";
}

const char* const kHelpFolderFromProgram = LUMATONE_HELP_FROM_PROGRAM;

QString FindHelpFile(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.filePath(QString::fromLatin1(kHelpFileName));
    if (QFileInfo(beside).isFile()) return beside;
    // Cleaning folds the ".." away: "/usr/bin" with "../share/lumatone95" becomes
    // "/usr/share/lumatone95/lmtwin.html".
    return QDir::cleanPath(folder.filePath(QString::fromLatin1(kHelpFolderFromProgram) +
                                           QLatin1Char('/') + QString::fromLatin1(kHelpFileName)));
}

void SetHelpContext(QWidget* widget, int context) {
    widget->setProperty(kProperty, context);
}

int HelpContextOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // A widget without the property yields an invalid variant, which reads as 0, so "never
        // set" and "set to 0" both pass the search on to the parent.
        const int context = w->property(kProperty).toInt();
        if (context != 0) return context;
        // A dialog's parent is another window; stopping here keeps a dialog without a context from
        // taking that window's.
        if (w->isWindow()) break;
    }
    return 0;
}

QUrl HelpUrl(const QString& helpFile, int context) {
    QUrl url = QUrl::fromLocalFile(helpFile);
    if (context != 0) url.setFragment(QStringLiteral("ctx") + QString::number(context));
    return url;
}

void InstallHelpKey(QWidget* window, std::function<void(int)> openContext) {
    // The window owns the shortcut, and the handler holds its own copy of openContext, so the
    // caller's may go away.
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window, openContext] {
        QWidget* focus = QApplication::focusWidget();
        // The focus is the application's and may be null or in another window; then the window's
        // own context is used.
        const bool inWindow = focus && focus->window() == window;
        openContext(HelpContextOf(inWindow ? focus : window));
    });
}

bool HandleWhatsThis(QWidget* window, QEvent* event, const std::function<void(int)>& openContext) {
    if (event->type() == QEvent::QueryWhatsThis) {
        // Qt asks this before it delivers the click; accepting says that there is help here.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::WhatsThis) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    // Null when the click hits the window's bare background.
    const QWidget* child = window->childAt(help->pos());
    openContext(HelpContextOf(child ? child : window));
    event->accept();
    return true;
}

} // namespace palette
