// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/startup.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// The options QGuiApplication and QApplication handle themselves; they must not be refused
// before the application object has taken them out.
constexpr const char* kQtOptionsWithValue[] = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "qwindowgeometry",
                                               "geometry",
                                               "qwindowtitle",
                                               "title",
                                               "qwindowicon",
                                               "icon",
                                               "display",
                                               "style",
                                               "stylesheet",
                                               "session",
                                               "name",
                                               "visual",
                                               "qmljsdebugger"};
// Kept apart from the options above because these take no value: in "-reverse a.dem" the parser
// must leave a.dem as a file instead of swallowing it.
constexpr const char* kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

void Print(std::FILE* to, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

// Needs no application object, so it calls parse() and asks isSet() itself. The order of the
// checks decides which one wins: a parse error comes before --help, --help before --version, and
// both before the count of files. So "--help --bogus" ends with 2, while "--help a b c" ends with
// 0.
StartDecision ParseStart(int argc, char** argv, const ProgramUsage& usage) {
    QCommandLineParser parser;
    // -platform as Qt spells it; --help and -h alike.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QString::fromUtf8(usage.description));
    const QCommandLineOption help({"h", "help"}, QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({"v", "version"},
                                     QStringLiteral("Print the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtOptionsWithValue) {
        // A non-empty value name is what makes the option take a value. Without it the "fusion" in
        // "-style fusion" would be counted as a file further down.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kQtFlags) {
        QCommandLineOption option(QString::fromLatin1(name), QString());
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    const QString files = QString::fromUtf8(usage.files);
    // Declaring the argument only shapes the help text. The parser accepts positional arguments
    // either way, so the limit is enforced by the count below.
    if (!files.isEmpty())
        parser.addPositionalArgument(files, QString::fromUtf8(usage.filesHelp),
                                     QStringLiteral("[%1]").arg(files));

    QStringList arguments;
    // argv[0] has to be included, since parse() takes the first entry for the program's name and
    // skips it.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString program = QString::fromUtf8(usage.program);
    StartDecision decision;
    if (!parser.parse(arguments)) {
        // The two-argument arg() fills both places in one pass, so a "%1" typed by the user and
        // quoted in the error text is printed as it stands.
        Print(stderr,
              QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, parser.errorText()));
        decision.exitStatus = 2;
        return decision;
    }
    if (parser.isSet(help)) {
        // Qt's text names no program before an application object exists; the usage line is
        // written here.
        QString text = parser.helpText();
        // Drops the first line of the help text. Without a line break indexOf() gives -1, the
        // start becomes 0 and the whole text stays.
        text = text.mid(text.indexOf(QLatin1Char('\n')) + 1);
        Print(stdout, QStringLiteral("Usage: %1 [options]%2\n")
                              .arg(program, files.isEmpty() ? QString() : " [" + files + "]") +
                          text);
        decision.exitStatus = 0;
        return decision;
    }
    if (parser.isSet(version)) {
        Print(stdout, QStringLiteral("%1 %2\n").arg(program, QStringLiteral(REELWICK_VERSION)));
        decision.exitStatus = 0;
        return decision;
    }
    decision.files = parser.positionalArguments();
    // With maxFiles 0, the files a and b are quoted as 'a' 'b'; with 1, the message gives their
    // number, 2.
    if (decision.files.size() > usage.maxFiles) {
        Print(
            stderr,
            usage.maxFiles == 0
                ? QStringLiteral("%1: takes no files, but was given '%2'\nTry '%1 --help'.\n")
                      .arg(program, decision.files.join(QStringLiteral("' '")))
                : QStringLiteral("%1: takes one %2 at a time, but was given %3\nTry '%1 --help'.\n")
                      .arg(program, files)
                      .arg(decision.files.size()));
        // The files stay filled in here, so a caller must look at exitStatus before using them.
        decision.exitStatus = 2;
    }
    return decision;
}

// Looks only at whether a variable is set and not empty, not at whether a display answers.
bool HasDisplay(int argc, char** argv) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(v); value && *value) return true;
    // Starts at 1 to pass over the program's name. The option's presence is enough; its value is
    // not looked at.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
#else
    (void)argc;
    (void)argv;
    // Windows and macOS need none of these variables to show a window, so the start is not held
    // back there.
    return true;
#endif
}

void ReportNoDisplay(const char* title, const char* synopsis) {
    std::fprintf(stderr,
                 "%s is a desktop program and there is no display here (DISPLAY is not set). "
                 "Run it inside a desktop session, or under a virtual one: xvfb-run %s\n",
                 title, synopsis);
}

} // namespace platform
