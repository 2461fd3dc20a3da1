// SPDX-License-Identifier: GPL-3.0-or-later
// Opening addresses, and telling the user when the desktop cannot.
#include "palette/links.h"

#include "palette/keys.h"
#include "palette/services.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

namespace palette {

namespace {
#ifndef Q_OS_WIN
// The default program xdg-mime names for the scheme, empty for none.
QString schemeHandler(const QString& xdgMime, const QString& scheme) {
    // For the scheme "https" the query asks for "x-scheme-handler/https"; the answer is read from
    // the program's standard output.
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("x-scheme-handler/") + scheme});
    // The wait blocks the caller, so it is limited to three seconds, plus up to one more for the
    // killed process to end. A program that could not start also ends up here and counts as no
    // handler.
    if (!query.waitForFinished(3000)) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return {};
    // Trimming removes the line break, so a bare newline counts as no handler too.
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}
#endif
} // namespace

bool DesktopHandles(const QUrl& url, const QStringList& folders) {
#ifdef Q_OS_WIN
    Q_UNUSED(url);
    Q_UNUSED(folders);
    return true;
#else
    // The later answers all depend on xdg-open being there, so its absence settles the question at
    // once. The query, which starts a process, comes after the cheaper tests.
    if (platform::FindProgram({QStringLiteral("xdg-open")}, folders).isEmpty()) return false;
    if (url.isLocalFile()) return true;
    // The variable only has to be set; whether its program exists is not looked up.
    if (!qEnvironmentVariable("BROWSER").isEmpty()) return true;
    const QString xdgMime = platform::FindProgram({QStringLiteral("xdg-mime")}, folders);
    if (!xdgMime.isEmpty() && !schemeHandler(xdgMime, url.scheme()).isEmpty()) return true;
    // Without a handler of its own, xdg-open hands any address to the first of these.
    static const QStringList browsers{
        "x-www-browser", "sensible-browser", "firefox",   "firefox-esr", "chromium",
        "google-chrome", "epiphany",         "konqueror", "falkon",      "www-browser",
        "links2",        "elinks",           "links",     "lynx",        "w3m"};
    return !platform::FindProgram(browsers, folders).isEmpty();
#endif
}

QString NoHandlerMessage(const QUrl& url) {
    return QStringLiteral("This desktop has no program that opens\r") + url.toDisplayString() +
           QStringLiteral("\rThe address has been copied to the clipboard.");
}

bool OpenLink(Services& services, const QUrl& url) {
    // The launcher is asked only when a handler is known. A missing handler and a failed start
    // both fall through to the clipboard and the box.
    if (services.hasHandler(url) && services.launcher.open(url)) return true;
    // For mail only the path is copied, which leaves out the "mailto:" prefix and any subject
    // after a question mark.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(url.scheme() == QLatin1String("mailto") ? url.path()
                                                                   : url.toDisplayString());
    services.boxes.message(NoHandlerMessage(url));
    return false;
}

bool OpenWebPage(Services& services) {
    platform::IniStore store(QString::fromLatin1(keys::kStore));
    return OpenLink(services, QUrl(store.readString(keys::kTop, keys::kWebPage,
                                                    QString::fromLatin1(keys::kDefaultWebPage))));
}

} // namespace palette
