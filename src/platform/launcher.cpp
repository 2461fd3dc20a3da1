#include "platform/launcher.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace platform {

bool QtLauncher::start(const QString& program, const QStringList& arguments, const QString& folder,
                       QString* error) {
    QProcess p;
    p.setProgram(program);
#ifdef Q_OS_WIN
    p.setNativeArguments(arguments.join(QLatin1Char(' ')));
#else
    p.setArguments(arguments);
#endif
    p.setWorkingDirectory(folder);
    if (p.startDetached()) return true;
    if (error) {
        *error = QFileInfo::exists(program) ? p.errorString()
                                            : QStringLiteral("%1: no such program").arg(program);
    }
    return false;
}

bool QtLauncher::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool RecordingLauncher::start(const QString& program, const QStringList& arguments,
                              const QString& folder, QString* error) {
    if (fail) {
        if (error) *error = QStringLiteral("start refused");
        return false;
    }
    started.push_back({program, arguments, folder});
    return true;
}

bool RecordingLauncher::open(const QUrl& url) {
    opened.push_back(url);
    return !fail;
}

} // namespace platform
