// SPDX-License-Identifier: GPL-3.0-or-later
// Composing the tool's parameter text and the game's command line, and writing the log.
#include "palette/launch.h"

#include <QFile>
#include <QLocale>

namespace palette {

QChar PathSeparator() {
#ifdef Q_OS_WIN
    return QLatin1Char('\\');
#else
    return QLatin1Char('/');
#endif
}

bool CommandTailPlatform() {
#ifdef Q_OS_WIN
    return true;
#else
    return false;
#endif
}

QString ExtractFolder(const QString& path, QChar separator) {
    // For a single character the start below would be -1, which Qt takes as the last character, so
    // short paths leave early.
    if (path.size() < 2) return {};
    // The search starts one before the last character, so a trailing separator does not count:
    // "/usr/games/quake" gives "/usr/games/", and "/usr/games/" gives "/usr/". A path without a
    // separator gives an empty text.
    const qsizetype at = path.lastIndexOf(separator, path.size() - 2);
    return at < 0 ? QString() : path.left(at + 1);
}

// The order of the fields and the leading blank are part of the text. With results shown, preset
// "Default", game 1, no refGl, modulate "2", intensity "1.5", gamma "1.0", saturation 100,
// fullbrights on, folder "/g/" and mod "baseq2" it reads "
// [Default],1,0,2,1.5,1.0,100,1,/g/baseq2/".
QString ToolParameters(const ToolInputs& in, QChar separator) {
    QString t = in.showResults ? QStringLiteral(" ") : QStringLiteral(" #");
    t += QLatin1Char('[') + in.preset + QLatin1String("],");
    t += QString::number(in.gameNumber) + QLatin1Char(',');
    t += in.refGl ? QLatin1String("1,") : QLatin1String("0,");
    t += in.modulate + QLatin1Char(',');
    t += in.intensity + QLatin1Char(',');
    t += in.gamma + QLatin1Char(',');
    t += QString::number(in.saturation);
    t += in.fullbrights ? QLatin1String(",1") : QLatin1String(",0");
    // Nothing is put between the two folders, so gameFolder must already end in a separator, as
    // GameFolder's results do unless empty.
    t += QLatin1Char(',') + in.gameFolder + in.modDir + separator;
    return t;
}

QStringList ToolArguments(const QString& parameters) {
    // The whole text stays one argument, so blanks in the preset or the folder do not split it.
    return {parameters};
}

QStringList GameArguments(bool withMod, const QString& modDir, bool commandTail) {
    if (!withMod) return {};
    // One piece of text for a platform that takes a command tail; elsewhere each word has to be an
    // argument of its own, or the game would receive all three as one.
    if (commandTail) return {QStringLiteral("+set game ") + modDir};
    return {QStringLiteral("+set"), QStringLiteral("game"), modDir};
}

QString LogStamp(const QDateTime& when) {
    const QLocale system = QLocale::system();
    return system.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           system.toString(when.time(), QLocale::LongFormat);
}

QStringList ToolLogEntry(const QString& stamp, const QString& toolPath, const QString& parameters,
                         const QString& toolFolder) {
    // The lines carry no line ends, because AppendLog adds them.
    return {QStringLiteral("####### ") + stamp,
            QStringLiteral("Lumatone95 will now launch Lumatone for DOS"),
            QStringLiteral("Command: ") + toolPath + QLatin1Char(' ') + parameters,
            QStringLiteral("Working dir: ") + toolFolder};
}

QStringList GameLogEntry(const QString& stamp, const QString& section, const QString& gamePath,
                         bool withMod, const QString& modDir, const QString& gameFolder) {
    QString command = QStringLiteral("Command: ") + gamePath;
    // Written as one line whichever form GameArguments gives the arguments.
    if (withMod) command += QStringLiteral(" +set game ") + modDir;
    return {QStringLiteral("####### ") + stamp,
            QStringLiteral("Lumatone95 will now launch ") + section + QLatin1Char('.'), command,
            QStringLiteral("Working dir: ") + gameFolder};
}

bool CreateLog(const QString& path, bool truncate, QString* error) {
    QFile f(path);
    // Without truncate an existing log is left untouched and counts as success; it is not opened
    // here.
    if (!truncate && f.exists()) return true;
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    if (error) *error = f.errorString();
    return false;
}

bool AppendLog(const QString& path, const QStringList& lines, QString* error) {
    QFile f(path);
    // Append creates a missing file, and Text writes the platform's line ends, so the lines are
    // joined with a plain "\n".
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error) *error = f.errorString();
        return false;
    }
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toLocal8Bit() + '\n';
    // The flush brings out errors that buffering would hide, such as a full disk, while they can
    // still be reported; closing the file at the end of the function could not return them.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

} // namespace palette
