// SPDX-License-Identifier: GPL-3.0-or-later
// The setup dialog: loading the stored paths and options, browsing, existence warnings, Ok
// and Cancel.
#include "palette/setupform.h"

#include "palette/fit.h"
#include "palette/helpcontext.h"
#include "palette/helpwindow.h"
#include "palette/keys.h"
#include "palette/launch.h"
#include "palette/settingtext.h"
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
// Returns the widget with its own type, so that creating, naming and assigning it fit in one
// expression. W must derive from QObject.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Holds what stays the same each time a chooser opens; browse() adds the starting folder to a
// copy.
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

// The four entries match Edit1 to Edit4 by position: the three games by index, then the tool.
QStringList DefaultPaths(const QStringList& folders) {
#ifdef Q_OS_WIN
    Q_UNUSED(folders);
    return {QStringLiteral("C:\\Quake\\Quake.exe"), QStringLiteral("C:\\Quake2\\Quake2.exe"),
            QStringLiteral("C:\\Hexen2\\Hexen2.exe"), QStringLiteral("C:\\lumatone\\lumatone.exe")};
#else
    QStringList paths;
    // Each search fills one place in the list, found or not, so an empty result keeps the
    // following entries at their edits.
    for (int game = 0; game < kGameCount; ++game)
        paths << platform::FindProgram(GameEngines(game), folders);
    paths << platform::FindProgram(kToolPrograms, folders);
    return paths;
#endif
}

namespace {
// The order must be that of the game index used by GameSection() and BaseDirectory(). Only the
// visible note uses these spellings.
const char* const kGameNames[] = {"Quake", "Quake II", "Hexen II"};

// "a, b and c".
QString listed(const QStringList& names) {
    // Handles the lists without an "and": an empty one joins to an empty text, a single name comes
    // back as it is. Two names skip the comma, giving "a and b".
    if (names.size() < 2) return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

// A folder in the home as "~/...", as the user knows it.
QString shortened(const QString& folder, const QString& home) {
    // An unknown home leaves the folder in full; going on would treat a lone separator as the home
    // and match any absolute path on Unix.
    if (home.isEmpty()) return folder;
    // Ending the prefix with a separator keeps a sibling such as /home/anna from matching the home
    // /home/ann. The home folder itself, without a closing separator, is not shortened either.
    const QString h = home.endsWith(PathSeparator()) ? home : home + PathSeparator();
    return folder.startsWith(h) ? QStringLiteral("~") + PathSeparator() + folder.mid(h.size())
                                : folder;
}

// Drops the folders and keeps the order, so the note stays short.
QStringList fileNames(const QStringList& paths) {
    QStringList names;
    for (const QString& p : paths)
        names << QFileInfo(p).fileName();
    return names;
}
} // namespace

// Reports on the program named in the edit, not on the one the search found; the search result
// only supplies the other engines. The game index is used unchecked and must be 0 to 2.
QString FoundText(int game, const QString& programPath, const FoundGame& found,
                  const GamePlaces& places) {
    const QString name = QString::fromLatin1(kGameNames[game]) + QStringLiteral(": ");
    const QString base = BaseDirectory(game);
    QStringList installed = found.others;
    // The search's first hit goes to the front, and then the named program is taken out. If the
    // edit names the second engine, the first one is thus still listed as installed.
    if (!found.program.isEmpty()) installed.prepend(found.program);
    installed.removeAll(programPath);
    QString text;
    if (programPath.isEmpty()) {
        // Here the line lists the engine names that were tried, which tells the user what could be
        // installed. With any engine found, the shorter text below is used and the engines follow
        // it.
        if (installed.isEmpty())
            return name + QStringLiteral("no engine found (looked for ") +
                   listed(GameEngines(game)) + QStringLiteral(").");
        text = name + QStringLiteral("no program named.");
    } else if (const std::optional<QString> data = FindDataFolder(game, programPath, places)) {
        // Equal folder texts mean that the data lies beside the program. Otherwise the folder is
        // named, as the user could not guess it.
        text = *data == ExtractFolder(programPath)
                   ? name + QStringLiteral("its data (") + base +
                         QStringLiteral(") is beside the program.")
                   : name + QStringLiteral("its data (") + base + QStringLiteral(") is in ") +
                         shortened(*data, places.home) + QLatin1Char('.');
    } else {
        text = name + QStringLiteral("no ") + base +
               QStringLiteral(" folder found beside the program or in its engine's folders.");
    }
    // Applies to all the branches that get this far, so a game without data can still point to
    // another engine.
    if (!installed.isEmpty())
        text +=
            QStringLiteral(" Also installed: ") + listed(fileNames(installed)) + QLatin1Char('.');
    return text;
}

// Depends only on whether the edit is empty; a named tool gives no text and so takes no line in
// the note.
QString FoundToolText(const QString& toolPath) {
    if (!toolPath.isEmpty()) return {};
    return QStringLiteral("Lumatone for DOS: not found (looked for ") + listed(kToolPrograms) +
           QStringLiteral(").");
}

QString ProgramFilter() {
#ifdef Q_OS_WIN
    // Descriptions and patterns alternate, separated by "|".
    return QStringLiteral("Executables|*.exe|All Files|*.*");
#else
    // A program here has no suffix to filter by.
    return QStringLiteral("All files|*|Executables|*.exe");
#endif
}

// The numbers are those of the edits, counted from 1, so game 0 has number 1. The tool's number 4
// falls to the default branch.
QString MissingFileMessage(int edit) {
    switch (edit) {
    case 1:
        return QStringLiteral("The filename you just entered for Quake does not exists!\rPlease "
                              "enter a valid filename.");
    case 2:
        return QStringLiteral("The filename you just entered for Quake2 does not exists!\rPlease "
                              "enter a valid filename.");
    case 3:
        return QStringLiteral("The filename you just for Hexen2 entered does not exists!\rPlease "
                              "enter a valid filename.");
    default:
        return QStringLiteral("The filename you just entered for Lumatone for DOS does not "
                              "exists!\rPlease enter a valid filename.");
    }
}

// Builds the controls with the proposed values, connects them, and only then loads the stored
// configuration. With CustomizeWindowHint, Qt gives the title bar just the parts listed here.
TForm2::TForm2(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Lumatone95 Configuration"));
    SetHelpContext(this, help::kSetup);
    UseDesignFont(this);

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Executables path: "), this), "GroupBox1");
    GroupBox1->setGeometry(8, 6, 457, 134);
    // Describes one path row. The first three members point at the dialog's own pointers, through
    // which the loop below stores the widgets it creates.
    struct Row {
        QLabel** label;
        QLineEdit** edit;
        QPushButton** button;
        const char* labelName;
        const char* caption;
        const char* editName;
        QString design;
        const char* buttonName;
        const char* browse;
        int editX;
        int editWidth;
    };
    // Computed before the table, which copies one entry into each row; value() gives an empty text
    // for an entry that is not there.
    const QStringList design = DefaultPaths(services_.programFolders);
#ifndef Q_OS_WIN
    // Done once, ahead of the first updateFoundNote(), which reads found_ for each game.
    for (int game = 0; game < kGameCount; ++game)
        found_[game] = FindGame(game, services_.programFolders, services_.gamePlaces);
#endif
    // The tool's browse button is Button6, because Button4 and Button5 are Ok and Cancel. Its
    // caption is longer, so its edit starts at 160 instead of 112 and is narrower by the same 48.
    const Row rows[] = {
        {&Label1, &Edit1, &Button1, "Label1", "Quake:", "Edit1", design.value(0), "Button1",
         "&Browse...", 112, 273},
        {&Label2, &Edit2, &Button2, "Label2", "Quake 2:", "Edit2", design.value(1), "Button2",
         "B&rowse...", 112, 273},
        {&Label3, &Edit3, &Button3, "Label3", "Hexen 2:", "Edit3", design.value(2), "Button3",
         "Bro&wse...", 112, 273},
        {&Label4, &Edit4, &Button6, "Label4", "Lumatone for DOS:", "Edit4", design.value(3),
         "Button6", "Brow&se...", 160, 225},
    };
    int y = 22;
    // The browse buttons give up autoDefault, so Enter still means Ok while one of them has the
    // focus. The event filter on the edits is what triggers the warnings about missing files.
    for (const Row& r : rows) {
        *r.label = named(new QLabel(QString::fromLatin1(r.caption), GroupBox1), r.labelName);
        (*r.label)->setGeometry(10, y + 3, r.editX - 14, 17);
        *r.edit = named(new QLineEdit(r.design, GroupBox1), r.editName);
        (*r.edit)->setGeometry(r.editX, y, r.editWidth, 23);
        (*r.edit)->installEventFilter(this);
        *r.button = named(new QPushButton(QString::fromLatin1(r.browse), GroupBox1), r.buttonName);
        (*r.button)->setGeometry(391, y - 1, 58, 25);
        (*r.button)->setAutoDefault(false);
        // The fourth row starts at 22 + 3 * 27 = 103 and its edit ends at 126, inside the group's
        // height of 134.
        y += 27;
    }
    // Below the paths, what was found on this computer: a line for each game and the tool.
    int noteHeight = 0;
#ifndef Q_OS_WIN
    FoundNote = named(new QLabel(this), "FoundNote");
    // The height follows the font. At a line spacing of 16 it is 68, so the note reaches from 144
    // to 212, and the controls below move down by 72.
    noteHeight = 4 * FoundNote->fontMetrics().lineSpacing() + 4;
    FoundNote->setGeometry(14, 144, 451, noteHeight);
    FoundNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps Qt from reading a path with markup characters as rich text.
    FoundNote->setTextFormat(Qt::PlainText);
    noteHeight += 4;
#endif
    // Where there is no note, noteHeight is 0 and the dialog keeps its basic height of 217.
    setFixedSize(473, 217 + noteHeight);

    OpenDialog1 = fileDialog("Select Quake path");
    OpenDialog2 = fileDialog("Select Quake II path");
    OpenDialog3 = fileDialog("Select Hexen II path");
    OpenDialog4 = fileDialog("Select Lumatone for DOS path");

    CheckBox3 = named(
        new QCheckBox(QStringLiteral("Modify Quake2 'ref_gl.dll' (highly recommended)"), this),
        "CheckBox3");
    CheckBox3->setGeometry(16, 146 + noteHeight, 330, 22);
    // Holds until load() finds a stored configuration; CheckBox2 starts cleared in the same way.
    CheckBox3->setChecked(true);
    SetHelpContext(CheckBox3, help::kRefGl);
    CheckBox2 =
        named(new QCheckBox(QStringLiteral("Show Lumatone for DOS results"), this), "CheckBox2");
    CheckBox2->setGeometry(16, 170 + noteHeight, 260, 22);
    SetHelpContext(CheckBox2, help::kShowResults);

    Button4 = named(new QPushButton(QStringLiteral("&Ok"), this), "Button4");
    Button4->setGeometry(306, 184 + noteHeight, 75, 25);
    // Enter in an edit therefore confirms the dialog.
    Button4->setDefault(true);
    Button5 = named(new QPushButton(QStringLiteral("&Cancel"), this), "Button5");
    Button5->setGeometry(390, 184 + noteHeight, 75, 25);
    // Without this, Cancel would become the default button whenever it has the focus.
    Button5->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TForm2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    connect(Button6, &QPushButton::clicked, this, &TForm2::Button6Click);
    connect(Button4, &QPushButton::clicked, this, &TForm2::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm2::Button5Click);
    InstallHelpKey(this, [this](int context) { ShowHelp(services_, this, context); });
    // Connected ahead of FormCreate(), so paths loaded there already refresh the note. The test
    // relies on FoundNote being null where no note was made.
    if (FoundNote)
        for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
            connect(e, &QLineEdit::textChanged, this, &TForm2::updateFoundNote);
    FitCaptions(this);
    FormCreate();
    // Covers a first run, when load() returns early and no edit reports a change.
    updateFoundNote();
}

// Runs at each change of an edit, whether typed, browsed or loaded. It needs found_ and all four
// edits to be in place.
void TForm2::updateFoundNote() {
    if (!FoundNote) return;
    // The index has to be the same for the name, the edit and found_, or a line would mix two
    // games.
    const QString texts[] = {
        FoundText(0, Edit1->text(), found_[0], services_.gamePlaces),
        FoundText(1, Edit2->text(), found_[1], services_.gamePlaces),
        FoundText(2, Edit3->text(), found_[2], services_.gamePlaces),
        FoundToolText(Edit4->text()),
    };
    // Each line keeps to the width; the whole of a cut line shows as the note's tool tip.
    QStringList shown, whole;
    for (const QString& t : texts) {
        // The tool's text is empty once a tool is named; skipping it avoids a blank line.
        if (t.isEmpty()) continue;
        whole << t;
        // Cutting in the middle keeps the game's name at the start and the end of the line
        // readable.
        shown << FoundNote->fontMetrics().elidedText(t, Qt::ElideMiddle, FoundNote->width());
    }
    FoundNote->setText(shown.join(QLatin1Char('\n')));
    // An empty tool tip also removes an earlier one, once all lines fit again.
    FoundNote->setToolTip(shown == whole ? QString() : whole.join(QLatin1Char('\n')));
}

void TForm2::FormCreate() {
    load();
}

// Used when the dialog is built and again on Cancel. Each setText() that changes an edit also
// refreshes the note.
void TForm2::load() {
    platform::IniStore reg(QString::fromLatin1(keys::kStore));
    // Until Button4Click() has stored a configuration, the edits must keep their proposals, so
    // nothing is read.
    if (reg.readString(keys::kTop, keys::kSetup) != QLatin1String("1")) return;
    // A stored empty path is taken over as well: a game the user left out stays out and does not
    // get its proposal back.
    Edit1->setText(reg.readString(GameSection(0), keys::kPath));
    Edit2->setText(reg.readString(GameSection(1), keys::kPath));
    Edit3->setText(reg.readString(GameSection(2), keys::kPath));
    Edit4->setText(reg.readString(keys::kTop, keys::kDosPath));
    CheckBox2->setChecked(reg.readString(keys::kTop, keys::kShowResults) == QLatin1String("1"));
    CheckBox3->setChecked(reg.readString(keys::kTop, keys::kRefGl) == QLatin1String("1"));
    // Long paths show from their start.
    for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4})
        e->setCursorPosition(0);
}

// The caller pairs an edit with its chooser. A chosen file reaches the edit through setText(), so
// the note follows without a further call.
void TForm2::browse(QLineEdit* edit, const platform::FileChoice& dialog) {
    // The folder depends on the edit's present text, so it is set on a copy and the member stays
    // as the constructor made it.
    platform::FileChoice choice = dialog;
    // The chooser opens in the folder of the file the edit names.
    if (!edit->text().isEmpty()) choice.folder = QFileInfo(edit->text()).path();
    const std::optional<QString> file = services_.boxes.openFile(choice);
    // Without a chosen file the edit is left alone. Separators are converted so that a browsed
    // path looks like a typed one, with backslashes on Windows.
    if (file) edit->setText(QDir::toNativeSeparators(*file));
}

void TForm2::Button1Click() {
    browse(Edit1, OpenDialog1);
}

void TForm2::Button2Click() {
    browse(Edit2, OpenDialog2);
}

void TForm2::Button3Click() {
    browse(Edit3, OpenDialog3);
}

void TForm2::Button6Click() {
    browse(Edit4, OpenDialog4);
}

// Shows a message and does nothing else; the focus moves on and the path is kept. The number
// selects the message and must belong to the given edit.
void TForm2::warnIfMissing(QLineEdit* edit, int number) {
    const QString name = edit->text();
    // Leaving an edit empty is a valid answer and gives no warning.
    if (name.isEmpty()) return;
    const QFileInfo info(name);
    // Passes anything that exists and is not a folder; whether it can be run is not checked.
    if (info.exists() && !info.isDir()) return;
    services_.boxes.message(MissingFileMessage(number));
}

void TForm2::Edit1Exit() {
    warnIfMissing(Edit1, 1);
}

void TForm2::Edit2Exit() {
    warnIfMissing(Edit2, 2);
}

void TForm2::Edit3Exit() {
    warnIfMissing(Edit3, 3);
}

void TForm2::Edit4Exit() {
    warnIfMissing(Edit4, 4);
}

bool TForm2::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::FocusOut) {
        // The cast is valid because Qt sends FocusOut as a QFocusEvent. Switching to another
        // window or opening a popup such as the edit's context menu must not bring up the warning.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Only focus that moves on inside the dialog leaves an edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Edit1) Edit1Exit();
            if (watched == Edit2) Edit2Exit();
            if (watched == Edit3) Edit3Exit();
            if (watched == Edit4) Edit4Exit();
        }
    }
    // The edit still has to receive the event to finish losing the focus, so the filter does not
    // swallow it.
    return QDialog::eventFilter(watched, e);
}

bool TForm2::event(QEvent* e) {
    // A request that was handled ends here; anything else is left to QDialog.
    if (HandleWhatsThis(this, e, [this](int context) { ShowHelp(services_, this, context); }))
        return true;
    return QDialog::event(e);
}

// Ok writes the edits as they are, without checking the files; the warnings came earlier, when the
// edits were left.
void TForm2::Button4Click() {
    platform::IniStore reg(QString::fromLatin1(keys::kStore));
    reg.writeString(GameSection(0), keys::kPath, Edit1->text());
    reg.writeString(GameSection(1), keys::kPath, Edit2->text());
    reg.writeString(GameSection(2), keys::kPath, Edit3->text());
    // Marks the store as filled, which is the condition load() tests first.
    reg.writeString(keys::kTop, keys::kSetup, QStringLiteral("1"));
    reg.writeBool(keys::kTop, keys::kShowResults, CheckBox2->isChecked());
    reg.writeBool(keys::kTop, keys::kRefGl, CheckBox3->isChecked());
    reg.writeString(keys::kTop, keys::kDosPath, Edit4->text());
    // Precedes accept(), since code waiting for the dialog goes on after that.
    reg.sync();
    accept();
}

// Load first, then close: edits made since the last Ok are replaced by the stored values, and the
// dialog ends as rejected.
void TForm2::Button5Click() {
    load();
    // Names the base class on purpose, as the override below leads back here and would recurse.
    QDialog::reject();
}

// Escape and the close box arrive here through QDialog, so they too restore the stored values.
void TForm2::reject() {
    Button5Click();
}

} // namespace palette
