// SPDX-License-Identifier: GPL-3.0-or-later
// The setup dialog: loading the stored paths and options, browsing, existence warnings, Ok
// and Cancel.
#include "palette/setupdialog.h"

#include "palette/fit.h"
#include "palette/helpcontext.h"
#include "palette/helpwindow.h"
#include "palette/keys.h"
#include "palette/launch.h"
#include "palette/settingtext.h"
#include "palette/widgets.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace palette {

namespace {
// The folder stays unset here, since browse() fills it in from the edit's text just before the
// chooser opens.
platform::FileChoice fileDialog(const char* title) {
    platform::FileChoice c;
    c.caption = QString::fromLatin1(title);
    c.filter = ProgramFilter();
#ifdef Q_OS_WIN
    c.defaultSuffix = QStringLiteral("exe");
#endif
    return c;
}
} // namespace

// The list follows the order of the path rows, games 0 to 2 and then the tool, because the
// constructor takes entry i for row i.
QStringList DefaultPaths(const QStringList& folders) {
#ifdef Q_OS_WIN
    Q_UNUSED(folders);
    return {QStringLiteral("C:\\Quake\\Quake.exe"), QStringLiteral("C:\\Quake2\\Quake2.exe"),
            QStringLiteral("C:\\Hexen2\\Hexen2.exe"), QStringLiteral("C:\\lumatone\\lumatone.exe")};
#else
    QStringList paths;
    // A search that finds nothing must still add its empty text; leaving it out would move the
    // later programs up into the wrong rows.
    for (int game = 0; game < kGameCount; ++game)
        paths << platform::FindProgram(GameEngines(game), folders);
    paths << platform::FindProgram(kToolPrograms, folders);
    return paths;
#endif
}

namespace {
// Names for display, indexed by game without a range check. GameSection() gives the differently
// spelled names used in the store.
const char* const kGameNames[] = {"Quake", "Quake II", "Hexen II"};

// "a, b and c".
QString listed(const QStringList& names) {
    // No names give an empty text and one name gives itself. From two on the last is split off: a,
    // b, c become "a, b" and "c", joined by " and ".
    if (names.size() < 2) return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

// A folder in the home as "~/...", as the user knows it.
QString shortened(const QString& folder, const QString& home) {
    // With an empty home the prefix below would be a bare separator, and /opt/quake would turn
    // into "~/opt/quake".
    if (home.isEmpty()) return folder;
    // The closing separator makes the match end at a whole folder name: with the home /home/ann,
    // /home/ann/q2 becomes ~/q2, while /home/anna/q2 stays as it is.
    const QString h = home.endsWith(PathSeparator()) ? home : home + PathSeparator();
    return folder.startsWith(h) ? QStringLiteral("~") + PathSeparator() + folder.mid(h.size())
                                : folder;
}

QStringList fileNames(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths)
        names << QFileInfo(p).fileName();
    return names;
}
} // namespace

// Composes one line of the note in two parts: the state of the named program's data, then the
// other installed engines. The game must be 0 to 2, as kGameNames is read unchecked.
QString FoundText(int game, const QString& programPath, const FoundGame& found,
                  const GamePlaces& places) {
    const QString name = QString::fromLatin1(kGameNames[game]) + QStringLiteral(": ");
    const QString base = BaseDirectory(game);
    QStringList installed = found.others;
    if (!found.program.isEmpty()) installed.prepend(found.program);
    // The program the edit names is no "also installed" one. The match is by exact text.
    installed.removeAll(programPath);
    QString text;
    if (programPath.isEmpty()) {
        // Returns early because there is neither a program whose data could be looked for nor
        // another engine to add.
        if (installed.isEmpty())
            return name + QStringLiteral("no engine found (looked for ") +
                   listed(GameEngines(game)) + QStringLiteral(").");
        text = name + QStringLiteral("no program named.");
    } else if (const std::optional<QString> data = FindDataFolder(game, programPath, places)) {
        // The program's own folder is recognised by comparing texts; a data folder elsewhere is
        // spelled out, with the home shortened to "~".
        text = *data == ExtractFolder(programPath)
                   ? name + QStringLiteral("its data (") + base +
                         QStringLiteral(") is beside the program.")
                   : name + QStringLiteral("its data (") + base + QStringLiteral(") is in ") +
                         shortened(*data, places.home) + QLatin1Char('.');
    } else {
        text = name + QStringLiteral("no ") + base +
               QStringLiteral(" folder found beside the program or in its engine's folders.");
    }
    // With /usr/bin/a named and /usr/bin/a and /usr/bin/b found, this adds " Also installed: b."
    if (!installed.isEmpty())
        text +=
            QStringLiteral(" Also installed: ") + listed(fileNames(installed)) + QLatin1Char('.');
    return text;
}

// The empty text for a named tool makes updateFoundNote() leave the line out. Whether the file
// exists is not looked at here.
QString FoundToolText(const QString& toolPath) {
    if (!toolPath.isEmpty()) return {};
    return QStringLiteral("Lumatone for DOS: not found (looked for ") + listed(kToolPrograms) +
           QStringLiteral(").");
}

QString ProgramFilter() {
#ifdef Q_OS_WIN
    return QStringLiteral("Executables|*.exe|All Files|*.*");
#else
    // A program here has no suffix to filter by.
    return QStringLiteral("All files|*|Executables|*.exe");
#endif
}

// Rows count from 0 as in rows_; the tool's row 3 takes the default branch.
QString MissingFileMessage(int row) {
    switch (row) {
    case 0:
        return QStringLiteral("The filename you just entered for Quake does not exists!\rPlease "
                              "enter a valid filename.");
    case 1:
        return QStringLiteral("The filename you just entered for Quake2 does not exists!\rPlease "
                              "enter a valid filename.");
    case 2:
        return QStringLiteral("The filename you just for Hexen2 entered does not exists!\rPlease "
                              "enter a valid filename.");
    default:
        return QStringLiteral("The filename you just entered for Lumatone for DOS does not "
                              "exists!\rPlease enter a valid filename.");
    }
}

// Qt::CustomizeWindowHint switches off the default title bar, so the title, system menu, close box
// and help button are each asked for by their own flag.
SetupDialog::SetupDialog(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    setObjectName(QStringLiteral("SetupDialog"));
    setWindowTitle(QStringLiteral("Lumatone95 Configuration"));
    SetHelpContext(this, help::kSetup);
    UseDesignFont(this);

    pathsGroup_ = named(new QGroupBox(QStringLiteral(" Executables path: "), this), "pathsGroup");
    pathsGroup_->setGeometry(8, 6, 457, 134);
    struct Design {
        const char* name; // of the row's controls: "<name>Label", "<name>PathEdit", ...
        const char* caption;
        const char* browse;
        const char* chooser;
        int editX;
        int editWidth;
    };
    const Design designs[kPathRows] = {
        {"quake", "Quake:", "&Browse...", "Select Quake path", 112, 273},
        {"quake2", "Quake 2:", "B&rowse...", "Select Quake II path", 112, 273},
        {"hexen2", "Hexen 2:", "Bro&wse...", "Select Hexen II path", 112, 273},
        {"tool", "Lumatone for DOS:", "Brow&se...", "Select Lumatone for DOS path", 160, 225},
    };
    // These proposals go into the edits first; load() replaces them only if a configuration has
    // been stored.
    const QStringList design = DefaultPaths(services_.programFolders);
#ifndef Q_OS_WIN
    // The search runs once per dialog. updateFoundNote() reuses its result at each change of an
    // edit, so it must be filled before that first runs.
    for (int game = 0; game < kGameCount; ++game)
        found_[game] = FindGame(game, services_.programFolders, services_.gamePlaces);
#endif
    int y = 22;
    // Rows are 27 apart, at 22, 49, 76 and 103. Both edit layouts end at 385 (112 + 273 and 160 +
    // 225), which leaves 6 pixels before the buttons at 391.
    for (int i = 0; i < kPathRows; ++i) {
        const Design& d = designs[i];
        PathRow& r = rows_[i];
        // As a QByteArray the prefix can be extended with +, giving object names such as
        // "quakePathEdit". The joined temporary lives until the call that uses its constData()
        // ends.
        const QByteArray name = d.name;
        r.label = named(new QLabel(QString::fromLatin1(d.caption), pathsGroup_),
                        (name + "PathLabel").constData());
        r.label->setGeometry(10, y + 3, d.editX - 14, 17);
        r.edit =
            named(new QLineEdit(design.value(i), pathsGroup_), (name + "PathEdit").constData());
        r.edit->setGeometry(d.editX, y, d.editWidth, 23);
        // Lets eventFilter() see the edit lose focus, which is when a missing file is reported.
        r.edit->installEventFilter(this);
        r.browseButton =
            Button(pathsGroup_, (name + "BrowseButton").constData(), d.browse, 391, y - 1, 58);
        r.chooser = fileDialog(d.chooser);
        // The row is captured by value, because i is gone by the time the button is clicked.
        connect(r.browseButton, &QPushButton::clicked, this, [this, i] { browse(i); });
        y += 27;
    }
    // Below the paths, what was found on this computer: a line for each game and the tool.
    int noteHeight = 0;
#ifndef Q_OS_WIN
    foundNote_ = named(new QLabel(this), "foundNote");
    // Room for four lines and 4 pixels more. With a line spacing of 15 the note is 64 high, and
    // the later + 4 makes everything below move down by 68.
    noteHeight = 4 * foundNote_->fontMetrics().lineSpacing() + 4;
    foundNote_->setGeometry(14, 144, 451, noteHeight);
    foundNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Paths are shown literally; Qt would otherwise guess from the text whether it is rich text.
    foundNote_->setTextFormat(Qt::PlainText);
    noteHeight += 4;
#endif
    setFixedSize(473, 217 + noteHeight);

    refGlBox_ = named(
        new QCheckBox(QStringLiteral("Modify Quake2 'ref_gl.dll' (highly recommended)"), this),
        "refGlBox");
    refGlBox_->setGeometry(16, 146 + noteHeight, 330, 22);
    // The preset for a first run; load() overrides it once a configuration is stored.
    refGlBox_->setChecked(true);
    SetHelpContext(refGlBox_, help::kRefGl);
    showResultsBox_ = named(new QCheckBox(QStringLiteral("Show Lumatone for DOS results"), this),
                            "showResultsBox");
    showResultsBox_->setGeometry(16, 170 + noteHeight, 260, 22);
    SetHelpContext(showResultsBox_, help::kShowResults);

    okButton_ = named(new QPushButton(QStringLiteral("&Ok"), this), "okButton");
    okButton_->setGeometry(306, 184 + noteHeight, 75, 25);
    okButton_->setDefault(true);
    cancelButton_ = Button(this, "cancelButton", "&Cancel", 390, 184 + noteHeight, 75);

    connect(okButton_, &QPushButton::clicked, this, &SetupDialog::confirm);
    connect(cancelButton_, &QPushButton::clicked, this, &SetupDialog::cancel);
    InstallHelpKey(this, [this](int context) { ShowHelp(services_, this, context); });
    // The pointer stays null on Windows, where no note is made. Connecting before load() means
    // that the stored paths refresh the note as they are set.
    if (foundNote_)
        for (const PathRow& r : rows_)
            connect(r.edit, &QLineEdit::textChanged, this, &SetupDialog::updateFoundNote);
    FitCaptions(this);
    load();
    // Needed even after load(), which changes no edit when nothing is stored and so sends no
    // textChanged.
    updateFoundNote();
}

// Rebuilds the whole note from the edits' present texts. The installed engines come from found_,
// while FoundText() looks for the data folder anew each time.
void SetupDialog::updateFoundNote() {
    if (!foundNote_) return;
    QStringList texts;
    for (int game = 0; game < kGameCount; ++game)
        texts << FoundText(game, rows_[game].edit->text(), found_[game], services_.gamePlaces);
    texts << FoundToolText(rows_[kToolRow].edit->text());
    // Each line keeps to the width; the whole of a cut line shows as the note's tool tip.
    QStringList shown, whole;
    // Both lists get the same entries in the same order, so comparing them afterwards tells
    // whether a line was cut.
    for (const QString& t : texts) {
        if (t.isEmpty()) continue;
        whole << t;
        shown << foundNote_->fontMetrics().elidedText(t, Qt::ElideMiddle, foundNote_->width());
    }
    foundNote_->setText(shown.join(QLatin1Char('\n')));
    // elidedText() returns a fitting text unchanged, so equal lists mean that nothing was cut and
    // no tool tip is needed.
    foundNote_->setToolTip(shown == whole ? QString() : whole.join(QLatin1Char('\n')));
}

// Serves both the constructor and cancel(): it brings the controls to the stored values.
void SetupDialog::load() {
    platform::IniStore reg(QString::fromLatin1(keys::kStore));
    // "Setup" is set by confirm(). Without it the store holds no paths of this dialog, and reading
    // them would wipe the proposals from the edits.
    if (reg.readString(keys::kTop, keys::kSetup) != QLatin1String("1")) return;
    for (int game = 0; game < kGameCount; ++game)
        rows_[game].edit->setText(reg.readString(GameSection(game), keys::kPath));
    rows_[kToolRow].edit->setText(reg.readString(keys::kTop, keys::kDosPath));
    // Any stored text other than "1" clears the box.
    showResultsBox_->setChecked(reg.readString(keys::kTop, keys::kShowResults) ==
                                QLatin1String("1"));
    refGlBox_->setChecked(reg.readString(keys::kTop, keys::kRefGl) == QLatin1String("1"));
    // Long paths show from their start.
    for (const PathRow& r : rows_)
        r.edit->setCursorPosition(0);
}

void SetupDialog::browse(int row) {
    QLineEdit* edit = rows_[row].edit;
    // Works on a copy, so the folder set below does not stay in the row's chooser for the next
    // time.
    platform::FileChoice choice = rows_[row].chooser;
    // The chooser opens in the folder of the file the edit names.
    if (!edit->text().isEmpty()) choice.folder = QFileInfo(edit->text()).path();
    // No value means that no file was chosen, and the edit keeps its text.
    const std::optional<QString> file = services_.boxes.openFile(choice);
    if (file) edit->setText(QDir::toNativeSeparators(*file));
}

// Only informs: the text stays in the edit, and confirm() stores it whether or not the file
// exists.
void SetupDialog::warnIfMissing(int row) {
    const QString name = rows_[row].edit->text();
    // An empty path is allowed, for a game or tool that is not there.
    if (name.isEmpty()) return;
    const QFileInfo info(name);
    // A folder counts as missing, since a program file is wanted.
    if (info.exists() && !info.isDir()) return;
    services_.boxes.message(MissingFileMessage(row));
}

bool SetupDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // Only focus that moves on inside the dialog leaves an edit.
        if (LeavesControl(static_cast<QFocusEvent*>(e)))
            for (int row = 0; row < kPathRows; ++row)
                if (watched == rows_[row].edit) warnIfMissing(row);
    }
    // The event is passed on after the warning, because the edit needs its own FocusOut handling
    // too.
    return QDialog::eventFilter(watched, e);
}

// Help requests are tried first; what HandleWhatsThis() does not take goes the usual way.
bool SetupDialog::event(QEvent* e) {
    if (HandleWhatsThis(this, e, [this](int context) { ShowHelp(services_, this, context); }))
        return true;
    return QDialog::event(e);
}

// Stores all rows and both options, then closes the dialog as accepted.
void SetupDialog::confirm() {
    platform::IniStore reg(QString::fromLatin1(keys::kStore));
    for (int game = 0; game < kGameCount; ++game)
        reg.writeString(GameSection(game), keys::kPath, rows_[game].edit->text());
    // From now on load() takes the stored values instead of the proposals, even where a stored
    // path is empty.
    reg.writeString(keys::kTop, keys::kSetup, QStringLiteral("1"));
    // load() recognises a set option by the text "1", so writeBool() and that comparison have to
    // agree.
    reg.writeBool(keys::kTop, keys::kShowResults, showResultsBox_->isChecked());
    reg.writeBool(keys::kTop, keys::kRefGl, refGlBox_->isChecked());
    reg.writeString(keys::kTop, keys::kDosPath, rows_[kToolRow].edit->text());
    // Comes before accept(), which ends the dialog and lets its caller go on.
    reg.sync();
    accept();
}

// Puts stored values back into the controls before closing, so that they show again if the same
// dialog is reopened.
void SetupDialog::cancel() {
    load();
    // The qualified call is essential: a plain reject() would reach the override below, which
    // calls cancel() again without end.
    QDialog::reject();
}

// QDialog calls this for Escape and for the close box, so both take the same way as the Cancel
// button.
void SetupDialog::reject() {
    cancel();
}

} // namespace palette
