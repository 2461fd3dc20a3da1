// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of Lumatone95's forms through the real windows on the offscreen platform: start and
// first run, game switching, sliders, Default, presets, mods, views, launches, the setup
// dialog, the about box, help, and what the run leaves in the store.
#include "program.h"

#include "palette/dirlist.h"
#include "palette/fit.h"
#include "palette/helpcontext.h"
#include "palette/helpwindow.h"
#include "palette/links.h"
#include "palette/mods.h"
#include "palette/presets.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using palette_test::Program;

namespace {
// The game's arguments for a mod: one command tail on Windows, which passes it to the game as
// it stands; separate words elsewhere.
QStringList SetGame(const QString& mod) {
#ifdef Q_OS_WIN
    return {"+set game " + mod};
#else
    return {"+set", "game", mod};
#endif
}


// The \r marks are part of the text the box receives, and the name is written "Hexen2", not "Hexen
// II" as on the radio button. gameWithoutPathStartsNothing compares it to the letter, so a
// reworded message in the program has to be changed here too.
const QString kNotAvailableHexen2 = QStringLiteral(
    "Game not available.\rIf you do have Hexen2 installed, please specify its\rpath in the setup "
    "form.");

// A box the user cancels.
const std::optional<QString> kCancelled;

// The raw stored text of a preset slot, which bypasses the windows: the description first, then
// the five setting values, separated by commas. A slot that is not in the store reads as
// "<missing>", which tells it from a slot stored empty.
QString slotText(const char* section, int slot) {
    return Program::read(section, qPrintable(palette::SlotName(slot)));
}

// All items in order, so that one comparison covers the count, the order and each text. Comparing
// item by item would miss an extra entry at the end.
QStringList listed(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Types a preset description into the New box and presses OK.
void newPreset(Program& p, const QString& description) {
    // The answer has to be queued before the click: the click runs the whole handler, input box
    // included, before it returns.
    p.boxes.answerInput(description);
    p.form1->Button1->click();
}

} // namespace

// Qt Test runs each private slot as a test of its own, in the order of declaration. The class has
// no members and no init or cleanup; a test makes its own Program, prepares the store, starts the
// program, works the controls and then reads the boxes, the recorded launches, the log or the
// store. What a test wants the program to read at its start must be stored before p.start().
class FormsTest : public QObject {
    Q_OBJECT

  private slots:
    void everyControlCarriesItsName();
    void captionsHintsAndAccessKeys();
    void noTwoControlsOfAWindowShareAnAccessKey();
    void everyAltKeyOfTheMainWindowDoesWhatItsButtonSays();
    void firstRunShowsTheBoxTheCompactViewAndThenTheSetupDialog();
    void firstRunSetupOpensForRealAtTheFirstActivation();
    void firstRunFindsQuakeSpasmAndItsDataInTheHome();
    void firstRunStaysUntilTheSetupIsConfirmed();
    void firstGamePickedInAFirstRunStoresTheDesignValues();
    void normalStartSelectsTheLastGame();
    void gameSwitchStoresTheShownGameFirst();
    void slidersSetTheirLabels();
    void storedTextsPassThroughUnchanged();
    void defaultAsksWithHelpAndLoadsOnYes();
    void newChecksTheDescription();
    void newFillsTheNextSlotAndSelectsIt();
    void eleventhPresetIsRefused();
    void pickingAPresetLoadsItsValues();
    void saveWritesTheSlotOfTheSelectedEntry();
    void deleteInTheMiddleKeepsSlotsInStep();
    void modAddInsertsAfterNone();
    void enterInTheModBoxAddsTheName();
    void modChooserPutsTheOpenedDirectoryFirst();
    void modChooserParentGivesTheBaseDirectory();
    void shortenedModListKeepsStoredNames();
    void viewToggleRestoresTheLayoutExactly();
    void applyStartsTheToolInItsFolder();
    void launchStartsTheToolThenTheGame();
    void gameWithoutPathStartsNothing();
    void userTextReachesTheLauncherAsPlainArguments();
    void typedButNotAddedModDoesNotCount();
    void logStaysInTheStartFolder();
    void aLogThatCannotBeWrittenStopsTheLaunch();
    void exitStoresTheRunsState();
    void setupLoadsAndOkWritesAllSevenValues();
    void setupWarnsAboutMissingFiles();
    void setupCancelReloads();
    void setupBrowseTakesTheChosenFile();
    void aboutBoxAndWebLinksOpenThroughTheLauncher();
    void linksWithoutAProgramOfTheDesktopSaySo();
    void helpOpensTheDocumentAtTheContext();
    void helpDocumentHasAnAnchorPerContext();
    void nothingIsCut();
    void screenshots();
};

// The names matter because the tests and the help find controls and windows by them. findChild
// searches through nested containers, so a control is found whichever group box or panel holds it.
void FormsTest::everyControlCarriesItsName() {
    Program p;
    p.configure();
    p.start();
    const char* main[] = {"Panel2",    "BitBtn1",      "BitBtn5",   "SpeedButton2", "BitBtn2",
                          "BitBtn3",   "SpeedButton1", "Panel1",    "Button5",      "GameG",
                          "GroupBox2", "Label1",       "TrackBar1", "Label5",       "Label2",
                          "TrackBar2", "Label6",       "Label3",    "TrackBar4",    "Label8",
                          "fullb",     "Label4",       "TrackBar3", "Label7",       "GroupBox1",
                          "ComboBox1", "Button1",      "Button2",   "Button6",      "GroupBox3",
                          "ComboBox2", "Button8",      "Button7",   "CheckBox1",    "Label9",
                          "Button3",   "Button4"};
    for (const char* name : main)
        QVERIFY2(p.form1->findChild<QWidget*>(name), name);
    const char* setup[] = {"GroupBox1", "Label1",    "Edit1",     "Label2",  "Edit2",   "Label3",
                           "Edit3",     "Label4",    "Edit4",     "Button1", "Button2", "Button3",
                           "Button6",   "CheckBox3", "CheckBox2", "Button4", "Button5"};
    for (const char* name : setup)
        QVERIFY2(p.form2->findChild<QWidget*>(name), name);
    QVERIFY(p.form4->findChild<palette::DirectoryList*>("DirectoryListBox1"));
    QVERIFY(p.form4->findChild<QPushButton*>("Button2"));
    QCOMPARE(p.form1->objectName(), QString("TForm1"));
    QCOMPARE(p.form2->objectName(), QString("TForm2"));
    QCOMPARE(p.form3->objectName(), QString("TForm3"));
    QCOMPARE(p.form4->objectName(), QString("TForm4"));
    // The dialogs belong to the main window, in the order they were made.
    const QList<QDialog*> dialogs =
        p.form1->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
    // The exact count also shows that the help window, a QDialog as well, is not among the main
    // window's children yet: no help has been asked for in this test.
    QCOMPARE(dialogs.size(), 3);
    QCOMPARE(dialogs[0]->objectName(), QString("TForm2"));
    QCOMPARE(dialogs[1]->objectName(), QString("TForm3"));
    QCOMPARE(dialogs[2]->objectName(), QString("TForm4"));
}

// Pins the fixed look of the four windows: captions with their access keys, hints, slider ranges,
// positions and help contexts. An "&" stands before the letter that works with Alt, so moving it
// changes a shortcut as well as a text.
void FormsTest::captionsHintsAndAccessKeys() {
    Program p;
    p.configure();
    p.start();
    palette::TForm1& f = *p.form1;
    QCOMPARE(f.windowTitle(), QString("Lumatone95"));
    const struct {
        QAbstractButton* button;
        const char* text;
    } buttons[] = {{f.BitBtn1, "&Setup"},
                   {f.BitBtn5, "&Default"},
                   {f.BitBtn2, "&Help"},
                   {f.BitBtn3, "A&bout"},
                   {f.SpeedButton1, "E&xit"},
                   {f.Button1, "&New"},
                   {f.Button2, "Sa&ve"},
                   {f.Button6, "De&lete"},
                   {f.Button8, "&Add"},
                   {f.Button7, "B&rowse..."},
                   {f.Button3, "Apply new settings only"},
                   {f.Button4, "Save settings and launch game"},
                   {f.fullb, "Modify fullbrights"},
                   {f.CheckBox1, "Start up with this mod"}};
    for (const auto& b : buttons)
        QCOMPARE(b.button->text(), QString(b.text));
    QCOMPARE(f.GameG->title(), QString(" Game selection: "));
    QCOMPARE(f.GroupBox2->title(), QString(" Settings: "));
    QCOMPARE(f.GroupBox1->title(), QString(" Preset settings: "));
    QCOMPARE(f.GroupBox3->title(), QString(" 'MOD'ification: "));
    QCOMPARE(f.gameItems[0]->text(), QString("Quake"));
    QCOMPARE(f.gameItems[1]->text(), QString("Quake II"));
    QCOMPARE(f.gameItems[2]->text(), QString("Hexen II"));
    QCOMPARE(f.Label4->text(), QString("GL_ Modulate:"));
    QCOMPARE(f.Label9->text(), QString("Lumatone"));
    QVERIFY(f.Label9->font().bold());
    // Shown hints are tool tips; the others are kept where nothing shows them.
    QCOMPARE(f.Button5->toolTip(), QString("Visit Lumatone Web Page"));
    QCOMPARE(f.Button3->toolTip(), QString("Apply changes but don't start the game"));
    QCOMPARE(f.Button4->toolTip(), QString("Test the selected game with the new settings"));
    QCOMPARE(f.Label4->statusTip(), QString("Luminesence"));
    QVERIFY(f.Label4->toolTip().isEmpty());
    QCOMPARE(f.GameG->statusTip(), QString("Select game to change settings to"));
    QCOMPARE(f.Button6->statusTip(), QString("Delete selected setting from list"));
    // Sliders: ranges and ticks.
    const struct {
        // Three of the sliders count in tenths, since a QSlider holds only whole numbers: 100 on
        // TrackBar1 or TrackBar3 is 10.0 on the label, 10 on TrackBar2 is 1.0. TrackBar4 has four
        // steps, shown as the words None, Little, Medium and Full.
        QSlider* slider;
        int max;
        int tick;
    } sliders[] = {
        {f.TrackBar1, 100, 10}, {f.TrackBar2, 10, 1}, {f.TrackBar3, 100, 10}, {f.TrackBar4, 4, 1}};
    for (const auto& s : sliders) {
        // The lowest position is 1, not 0, so the tenths sliders cannot go below 0.1.
        QCOMPARE(s.slider->minimum(), 1);
        QCOMPARE(s.slider->maximum(), s.max);
        QCOMPARE(s.slider->tickInterval(), s.tick);
        QCOMPARE(s.slider->tickPosition(), QSlider::TicksBelow);
        QCOMPARE(s.slider->orientation(), Qt::Horizontal);
    }
    QVERIFY(!f.ComboBox1->isEditable());
    QVERIFY(f.ComboBox2->isEditable());
    QCOMPARE(f.ComboBox2->width(), 145);
    QCOMPARE(f.Button3->width(), 169);
    QCOMPARE(f.Button4->width(), 169);
    QCOMPARE(f.SpeedButton2->width(), 85);
    QCOMPARE(f.Button5->size(), QSize(59, 59));
    QCOMPARE(f.GroupBox2->geometry(), QRect(112, 48, 361, 185));
    QCOMPARE(f.GroupBox1->geometry(), QRect(8, 240, 465, 57));
    // A position counts from the parent's corner. GroupBox3 lies in Panel1, which
    // viewToggleRestoresTheLayoutExactly finds 40 pixels down, so its 264 here is 304 from where
    // the panel's own position is counted.
    QCOMPARE(f.GroupBox3->geometry(), QRect(8, 264, 465, 49));
    QCOMPARE(f.GroupBox3->parentWidget(), f.Panel1);
    QCOMPARE(f.GameG->pos(), QPoint(8, 120));
    // A help context is the number of a section: helpOpensTheDocumentAtTheContext shows Button3's
    // 10 leading to the anchor "ctx10". A number used here needs its anchor in the help document,
    // which helpDocumentHasAnAnchorPerContext looks for.
    QCOMPARE(palette::HelpContextOf(f.TrackBar3), 350);
    QCOMPARE(palette::HelpContextOf(f.Label8), 320);
    QCOMPARE(palette::HelpContextOf(f.Button3), 10);

    palette::TForm2& s = *p.form2;
    QCOMPARE(s.windowTitle(), QString("Lumatone95 Configuration"));
#ifdef Q_OS_WIN
    QCOMPARE(s.size(), QSize(473, 217));
#else
    // Taller by the note of what was found; the rest keeps the designed layout below it.
    QCOMPARE(s.width(), 473);
    // The note's height depends on the text and the font, so no fixed height is checked here. What
    // must hold is that the Ok button ends 8 pixels above the lower edge and that the note stays
    // clear of the check boxes.
    QCOMPARE(s.Button4->y() + s.Button4->height() + 8, s.height());
    QVERIFY(s.FoundNote->geometry().bottom() < s.CheckBox3->y());
#endif
    QCOMPARE(s.Button1->text(), QString("&Browse..."));
    QCOMPARE(s.Button2->text(), QString("B&rowse..."));
    QCOMPARE(s.Button3->text(), QString("Bro&wse..."));
    QCOMPARE(s.Button6->text(), QString("Brow&se..."));
    QCOMPARE(s.Button4->text(), QString("&Ok"));
    QVERIFY(s.Button4->isDefault());
    QCOMPARE(s.Button5->text(), QString("&Cancel"));
    QCOMPARE(s.Label4->text(), QString("Lumatone for DOS:"));
    QCOMPARE(s.Edit1->width(), 273);
    QCOMPARE(s.Edit4->width(), 225);
    QCOMPARE(s.CheckBox3->text(), QString("Modify Quake2 'ref_gl.dll' (highly recommended)"));
    QCOMPARE(s.CheckBox2->text(), QString("Show Lumatone for DOS results"));
    QCOMPARE(s.OpenDialog4.caption, QString("Select Lumatone for DOS path"));
#ifdef Q_OS_WIN
    // A filter is kept as names and patterns in turn, separated by bars. Elsewhere
    // platform::QtFilter turns it into Qt's own form, with the pattern in brackets and ";;"
    // between the entries.
    QCOMPARE(s.OpenDialog2.filter, QString("Executables|*.exe|All Files|*.*"));
    QCOMPARE(s.OpenDialog2.defaultSuffix, QString("exe"));
#else
    // Programs here have no ".exe": every file is offered first, and no suffix is added.
    QCOMPARE(platform::QtFilter(s.OpenDialog2.filter),
             QString("All files (*);;Executables (*.exe)"));
    QCOMPARE(s.OpenDialog2.defaultSuffix, QString());
#endif
    QCOMPARE(palette::HelpContextOf(s.Edit2), 240);
    QCOMPARE(palette::HelpContextOf(s.CheckBox2), 360);
    QCOMPARE(palette::HelpContextOf(s.CheckBox3), 370);

    QCOMPARE(p.form3->windowTitle(), QString("About Lumatone95"));
    QCOMPARE(p.form3->OKButton->text(), QString("&Ok"));
    QCOMPARE(p.form3->Version->text(), QString("Version 1.1"));
    QCOMPARE(p.form3->Tested->text(), QString("Tested on Quake2 version 3.17"));
    QCOMPARE(p.form3->WebButton->toolTip(), QString("Visit Lumatone Web Page"));
    QCOMPARE(p.form4->windowTitle(), QString("Select mod dir"));
    QCOMPARE(p.form4->Button2->text(), QString("&Cancel"));
    QCOMPARE(p.form4->DirectoryListBox1->size(), QSize(145, 193));
    QVERIFY(!(p.form4->windowFlags() & Qt::WindowCloseButtonHint));
}

namespace {
// The letter after a single "&" of a caption, lower case; none for a caption without one.
std::optional<QChar> accessKey(const QString& caption) {
    // Stops one short of the end, so that caption[i + 1] exists and an "&" in last place counts as
    // no key. "A&bout" gives 'b' at i = 1.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toLower();
        // "&&" shows as a plain ampersand and marks no key. The second one is stepped over too, or
        // it would be taken for the start of a key: in "A&&b" the scan goes from 1 past 2 to 'b'
        // and finds nothing.
        ++i;
    }
    return std::nullopt;
}

// Every control of the window with an access key, by its key; a key taken twice is named.
QString sharedAccessKeys(const QWidget* window) {
    QMap<QChar, QString> owners;
    QStringList shared;
    // Shared by the three loops below, so that buttons, group boxes and labels compete for the
    // same keys, as they do in the window.
    auto take = [&](const QString& caption, const QObject* control) {
        const std::optional<QChar> key = accessKey(caption);
        if (!key) return;
        if (owners.contains(*key))
            shared << QString("%1: %2 and %3").arg(*key).arg(owners[*key], control->objectName());
        else
            owners[*key] = control->objectName();
    };
    // The window's own controls: its dialogs are windows of their own.
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->window() == window) take(b->text(), b);
    for (const QGroupBox* g : window->findChildren<QGroupBox*>())
        if (g->window() == window) take(g->title(), g);
    // Qt gives a label's access key an effect only when the label has a buddy to pass the focus
    // to, so an "&" in a label without one takes no key.
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->window() == window && l->buddy()) take(l->text(), l);
    return shared.join("; ");
}
} // namespace

void FormsTest::noTwoControlsOfAWindowShareAnAccessKey() {
    Program p;
    p.configure();
    // Without a help file the Help button would have no document to show, and the help window is
    // one of the windows checked below.
    p.services().helpFile = QStringLiteral(LUMATONE_HELP_FILE);
    p.start();
    QCOMPARE(sharedAccessKeys(p.form1.get()), QString());
    // The view button's caption changes with the view.
    p.form1->SpeedButton2->click();
    QCOMPARE(sharedAccessKeys(p.form1.get()), QString());
    p.form1->BitBtn2->click();
    auto* help = p.form1->findChild<palette::HelpWindow*>();
    QVERIFY(help);
    // The element type is written out because the pointers are of different classes, from which
    // the compiler could not deduce a common one.
    for (const QWidget* w : std::initializer_list<const QWidget*>{p.form2, p.form3, p.form4, help})
        QVERIFY2(sharedAccessKeys(w).isEmpty(),
                 qPrintable(w->objectName() + ": " + sharedAccessKeys(w)));
    // Each window's keys are really there: the check above has something to compare.
    QCOMPARE(accessKey(p.form2->Button3->text()), std::optional<QChar>('w'));
}

// Alt and a button's letter does what a click on the button does, in the advanced view where
// every button shows.
void FormsTest::everyAltKeyOfTheMainWindowDoesWhatItsButtonSays() {
    // The rows below are pressed in order in one run of the program, and each one has a test of
    // its effect. They depend on what the rows before them left behind, so a new row has to suit
    // the state at its place.
    Program p;
    p.configure();
    platform::IniStore store = Program::store();
    store.writeString("", "Advanced", "1");
    // Game 1 is Quake II. A game has to be selected before Default, New, Save and Delete have
    // settings to work on.
    store.writeString("", "Last game", "1");
    // The store object lives on through the test, so its values are written out before the program
    // starts and reads them.
    store.sync();
    p.services().helpFile = QStringLiteral(LUMATONE_HELP_FILE);
    p.start();
    palette::TForm1& f = *p.form1;
    QVERIFY(f.advancedView());
    f.show();
    // Shortcuts reach only the active window, so a key pressed before the window system has made
    // it active would be lost.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Compares only the beginning of a text, because the question of Default goes on with the name
    // of the game, which does not matter here. The kind must match too, so that a message cannot
    // pass for a question.
    auto shown = [&p](platform::ScriptedBoxes::Kind kind, const QString& text) {
        for (const platform::ScriptedBoxes::Shown& s : p.boxes.shown())
            if (s.kind == kind && s.text.startsWith(text)) return true;
        return false;
    };
    using Kind = platform::ScriptedBoxes::Kind;
    // Each predicate is asked again and again until it holds or the time is up, so it must only
    // look and change nothing. No input is queued for New; no preset comes of it, which is why
    // Save and Delete afterwards still find none selected. Exit comes last because it closes the
    // window that all the other keys need.
    const struct {
        Qt::Key key;
        const char* button;
        std::function<bool()> acted;
    } keys[] = {
        {Qt::Key_S, "Setup", [&] { return p.modal == QStringList({"TForm2"}); }},
        {Qt::Key_D, "Default",
         [&] { return shown(Kind::Question, "Are you sure you want to overwrite"); }},
        {Qt::Key_B, "About", [&] { return p.modal == QStringList({"TForm3"}); }},
        {Qt::Key_N, "New", [&] { return shown(Kind::Input, "Create new setting"); }},
        {Qt::Key_V, "Save", [&] { return shown(Kind::Message, palette::kNoSaveSlotMessage); }},
        {Qt::Key_L, "Delete", [&] { return shown(Kind::Message, palette::kNoDeleteSlotMessage); }},
        {Qt::Key_A, "Add", [&] { return f.modList().value(1) == "typed"; }},
        {Qt::Key_R, "Browse...", [&] { return p.modal == QStringList({"TForm4"}); }},
        {Qt::Key_H, "Help",
         [&] {
             auto* help = f.findChild<palette::HelpWindow*>();
             return help && help->isVisible();
         }},
        {Qt::Key_X, "Exit", [&] { return !f.isVisible(); }},
    };
    for (const auto& k : keys) {
        // Both records are emptied before each key, so that a dialog or box from an earlier one
        // cannot pass for the effect of this one.
        p.modal.clear();
        p.boxes.clear();
        // The help window that a key opened goes away again; the window system hears of it
        // before the main window is activated anew.
        if (auto* help = f.findChild<palette::HelpWindow*>()) help->close();
        QCoreApplication::processEvents();
        // Only Add needs this text, but it is set for each key, so the row of Add can stand
        // anywhere. value(1) in its predicate is the place after "<None>", and gives an empty
        // string instead of failing while the list is still shorter.
        f.ComboBox2->setEditText("typed");
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // Takes the focus away from whatever control the previous key left it on, so that each key
        // starts from the same state.
        f.setFocus();
        QTest::keyClick(&f, k.key, Qt::AltModifier);
        // A button pressed by its key shows the press a moment before it acts.
        QTRY_VERIFY2(k.acted(), k.button);
    }
}

// Follows a first run in its order: the message box during the start, the compact view with the
// controls at their design values, and the setup dialog only when the window is first activated.
void FormsTest::firstRunShowsTheBoxTheCompactViewAndThenTheSetupDialog() {
    Program p;
#ifndef Q_OS_WIN
    // What the setup dialog proposes: the first engine of each game that can run.
    p.program("quakespasm", false);
    // The second argument tells whether the file can be run. quakespasm cannot, so vkquake has to
    // be proposed although darkplaces is there as well. The tool's edit stays empty below in spite
    // of "lumatone.exe", since that is not the name looked for.
    const QString vkquake = p.program("vkquake", true);
    p.program("darkplaces", true);
    const QString uhexen2 = p.program("uhexen2", true);
    p.program("lumatone.exe", true);
#endif
    p.start();
    QCOMPARE(p.boxes.messages(), QStringList({palette::kConfigNotFoundMessage}));
    palette::TForm1& f = *p.form1;
    QVERIFY(!f.advancedView());
    QCOMPARE(f.height(), palette::kCompactHeight);
    QCOMPARE(f.SpeedButton2->text(), QString("Advanced"));
    // The five values of a setting stand in a fixed order: TrackBar1, TrackBar2 and TrackBar3 in
    // label form, then the position of TrackBar4, then 1 or 0 for the fullbrights box. A first run
    // stores this same text for all three games.
    for (const char* g : {"Quake", "Quake2", "Hexen2"})
        QCOMPARE(Program::read(g, "Last setting"), QString("2,0.8,2,1,1"));
    // The missing value is what marks the run as a first one. Only Ok in the setup dialog writes
    // it, as firstRunStaysUntilTheSetupIsConfirmed shows.
    QCOMPARE(Program::read("", "Setup"), QString("<missing>"));
    // With no game selected none of the stored settings is loaded: the labels show 1, 0.1, 1 and
    // None, not the 2, 0.8, 2 just written to the store.
    QCOMPARE(f.selectedGame(), -1);
    QCOMPARE(f.ComboBox1->count(), 0);
    QCOMPARE(f.ComboBox2->count(), 0);
    QVERIFY(!f.CheckBox1->isChecked());
    QCOMPARE(f.Label5->text(), QString("1"));
    QCOMPARE(f.Label6->text(), QString("0.1"));
    QCOMPARE(f.Label7->text(), QString("1"));
    QCOMPARE(f.Label8->text(), QString("None"));
    QVERIFY(!f.fullb->isChecked());
    // The start creates the log and leaves it empty; the first lines come with the first launch.
    QVERIFY(QFile::exists(p.logPath()));
    QCOMPARE(p.log(), QByteArray());
#ifdef Q_OS_WIN
    // The setup dialog shows its design values.
    QCOMPARE(p.form2->Edit1->text(), QString("C:\\Quake\\Quake.exe"));
    QCOMPARE(p.form2->Edit2->text(), QString("C:\\Quake2\\Quake2.exe"));
    QCOMPARE(p.form2->Edit3->text(), QString("C:\\Hexen2\\Hexen2.exe"));
    QCOMPARE(p.form2->Edit4->text(), QString("C:\\lumatone\\lumatone.exe"));
#else
    // A file that cannot run is passed over; a game without an engine stays empty.
    QCOMPARE(p.form2->Edit1->text(), vkquake);
    QCOMPARE(p.form2->Edit2->text(), QString());
    QCOMPARE(p.form2->Edit3->text(), uhexen2);
    QCOMPARE(p.form2->Edit4->text(), QString());
#endif
    QVERIFY(p.form2->CheckBox3->isChecked());
    QVERIFY(!p.form2->CheckBox2->isChecked());

    // The start itself must open nothing modal: the dialog would otherwise come up before the main
    // window is there to be seen behind it.
    QVERIFY(p.modal.isEmpty());
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // The activation arrives through the event loop some time after show(), hence the waiting
    // comparison.
    QTRY_COMPARE(p.modal, QStringList({"TForm2"}));
    // Only the first activation opens it.
    f.hide();
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // Gives a dialog that was only queued by the second activation the chance to open, so that the
    // comparison after it would notice.
    QCoreApplication::processEvents();
    QCOMPARE(p.modal, QStringList({"TForm2"}));
}

// The other tests replace the modal loop through p.onModal or leave the dialog to the record. This
// one runs exec() itself, which proves that the dialog can open, take a click and close while the
// main window is being activated.
void FormsTest::firstRunSetupOpensForRealAtTheFirstActivation() {
    Program p;
    p.start();
    QString shown;
    // The real modal loop, closed from inside as a user would with Ok.
    p.onModal = [&shown](QDialog& d) {
        // Queued before exec() is entered, so it fires inside the dialog's own loop. exec() does
        // not return until the dialog closes, so code after it could not press the button.
        QTimer::singleShot(0, &d, [&d, &shown] {
            // The title is noted only if Qt really regards this dialog as the active modal one;
            // otherwise the text stays empty and the comparison below fails.
            if (QApplication::activeModalWidget() == &d) shown = d.windowTitle();
            static_cast<palette::TForm2&>(d).Button4->click();
        });
        return d.exec();
    };
    p.form1->show();
    QTRY_COMPARE(p.modal.size(), 1);
    QCOMPARE(shown, QString("Lumatone95 Configuration"));
    // Written by Ok, so the click went through the dialog's normal way out.
    QCOMPARE(Program::read("", "Setup"), QString("1"));
#ifdef Q_OS_WIN
    QCOMPARE(Program::read("Quake", "Path"), QString("C:\\Quake\\Quake.exe"));
#else
    // Nothing found, nothing proposed: the path is stored empty.
    QCOMPARE(Program::read("Quake", "Path"), QString());
#endif
}

// QuakeSpasm on the PATH with its data in ~/.quakespasm: the setup dialog proposes it and says
// where the data is, and the tool, the game and the mod chooser work in that folder.
void FormsTest::firstRunFindsQuakeSpasmAndItsDataInTheHome() {
#ifdef Q_OS_WIN
    QSKIP("the games' data lies beside their programs");
#endif
    Program p;
    const QString quakespasm = p.program("quakespasm", true);
    p.program("darkplaces", true);
    // The slash at the end is kept on purpose: folder texts in the arguments, the log and the
    // launch record end with a separator, and "id1" or "ctf" can be appended directly.
    const QString data = QDir(p.homeDir.path()).filePath(".quakespasm/");
    // id1 is what the note reports as the data; ctf is the mod added further down.
    QVERIFY(QDir().mkpath(data + "id1") && QDir().mkpath(data + "ctf"));
    p.start();
    palette::TForm2& s = *p.form2;
    QCOMPARE(s.Edit1->text(), quakespasm);
    // A line cut to the width shows whole in the tool tip.
    auto noteText = [&s] {
        return s.FoundNote->toolTip().isEmpty() ? s.FoundNote->text() : s.FoundNote->toolTip();
    };
    // One line for each of the three games and one for the tool, in that order.
    const QStringList note = noteText().split('\n');
    QCOMPARE(note.size(), 4);
    QCOMPARE(note[0], QString("Quake: its data (id1) is in ~/.quakespasm/. Also installed: "
                              "darkplaces."));
    QCOMPARE(note[1], QString("Quake II: no engine found (looked for yquake2 and quake2)."));
    QCOMPARE(note[3], QString("Lumatone for DOS: not found (looked for lumatone)."));
    // The note follows the edit.
    s.Edit1->setText(p.program("ironwail", true));
    QVERIFY(noteText().startsWith("Quake: its data (id1) is in ~/.quakespasm/. Also installed: "
                                  "quakespasm and darkplaces.\n"));
    s.Edit1->setText(QString());
    QVERIFY(noteText().startsWith(
        "Quake: no program named. Also installed: quakespasm and darkplaces.\n"));
    s.Edit1->setText(quakespasm);
    s.Edit4->setText(p.tool());
    // With a path in the tool's edit the fourth line, which said that none was found, is gone.
    QCOMPARE(noteText().split('\n').size(), 3);
    s.Button4->click();

    palette::TForm1& f = *p.form1;
    // With no game selected before, this first click stores the design values as Quake's setting
    // and then loads them back. That is why the tool gets 1, 0.1, 1 and 0 below, not the 2, 0.8, 1
    // and 1 that the first run had stored.
    f.gameItems[0]->click();
    f.ComboBox2->setEditText("ctf");
    f.Button8->click();
    f.CheckBox1->setChecked(true);
    f.Button4->click();
    QCOMPARE(p.recorder.started.size(), std::size_t(2));
    // The tail names the mod folder inside the data folder, not one beside the quakespasm program.
    // Here the results are switched off, and the bracket with the preset's name, empty since none
    // is selected, follows a "#".
    QCOMPARE(p.recorder.started[0].arguments,
             QStringList({" #[],1,1,0.1,1,0.1,1,0," + data + "ctf/"}));
    QCOMPARE(p.recorder.started[1].program, quakespasm);
    // The program is started from where it is installed but works in the data folder. The two
    // differ here, unlike in launchStartsTheToolThenTheGame, where the data lies beside the game.
    QCOMPARE(p.recorder.started[1].folder, data);
    QVERIFY(p.log().endsWith(("Working dir: " + data + "\n").toLocal8Bit()));
    // Returns at once without touching the dialog, which leaves the chooser standing in the
    // directory it started with.
    p.onModal = [](QDialog& d) { return d.result(); };
    f.Button7->click();
    QCOMPARE(p.form4->DirectoryListBox1->directory() + "/", data);
}

void FormsTest::firstRunStaysUntilTheSetupIsConfirmed() {
    Program p;
    // Plays a user who types a path and then presses Cancel. The handler's return value stands for
    // what exec() would have returned.
    p.onModal = [](QDialog& d) {
        auto& setup = static_cast<palette::TForm2&>(d);
        setup.Edit1->setText("/typed/quake");
        setup.Button5->click();
        return int(QDialog::Rejected);
    };
    p.start();
    p.form1->show();
    QTRY_COMPARE(p.modal.size(), 1);
    QCOMPARE(Program::read("", "Setup"), QString("<missing>"));
    // During a first run Cancel keeps what was typed and stores nothing.
    QCOMPARE(p.form2->Edit1->text(), QString("/typed/quake"));
    QCOMPARE(Program::read("Quake", "Path"), QString("<missing>"));
    // Since Setup was never written, the next start is a first run again: the same box appears and
    // the setup is pending once more.
    p.restart();
    QCOMPARE(p.boxes.messages(), QStringList({palette::kConfigNotFoundMessage}));
    QVERIFY(p.form1->setupPending());
}

// With no game selected, the controls still count as showing Quake. Picking Hexen II therefore
// stores the design values under Quake first, and only then loads Hexen II's own 2 and 0.8.
// Quake's stored 2,0.8,2,1,1 is overwritten in the process.
void FormsTest::firstGamePickedInAFirstRunStoresTheDesignValues() {
    Program p;
    p.start();
    p.form1->gameItems[2]->click();
    QCOMPARE(Program::read("Quake", "Last setting"), QString("1,0.1,1,1,0"));
    QCOMPARE(p.form1->Label5->text(), QString("2"));
    QCOMPARE(p.form1->TrackBar1->value(), 20);
    // GL modulate belongs to Quake II alone. For the other games its label goes to 0.1 and the
    // slider is disabled, whatever their stored setting says; Hexen II had 2 stored there.
    QCOMPARE(p.form1->Label7->text(), QString("0.1"));
    QVERIFY(!p.form1->TrackBar3->isEnabled());
}

void FormsTest::normalStartSelectsTheLastGame() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    s.writeString("", "Last game", "1");
    // Each of the first three values is ten times as large on its slider: 3 gives 30, 0.5 gives 5,
    // 2.5 gives 25. The fourth is the position itself, 4 for Full, and the 0 clears the
    // fullbrights box.
    s.writeString("Quake2", "Last setting", "3,0.5,2.5,4,0");
    s.writeString("", "Advanced", "1");
    s.sync();
    p.start();
    palette::TForm1& f = *p.form1;
    QVERIFY(p.boxes.messages().isEmpty());
    QCOMPARE(f.selectedGame(), 1);
    QCOMPARE(f.shownGame(), 1);
    QCOMPARE(f.TrackBar1->value(), 30);
    // The label repeats the stored text, "3", and does not format the slider's position, which
    // would give "3.0".
    QCOMPARE(f.Label5->text(), QString("3"));
    QCOMPARE(f.TrackBar2->value(), 5);
    QCOMPARE(f.TrackBar3->value(), 25);
    QCOMPARE(f.Label7->text(), QString("2.5"));
    QCOMPARE(f.Label8->text(), QString("Full"));
    QVERIFY(!f.fullb->isChecked());
    QVERIFY(f.TrackBar3->isEnabled());
    QVERIFY(f.Label4->isEnabled());
    QVERIFY(f.Label7->isEnabled());
    // The switch from Quake stored what Quake showed, GL modulate as 0.1.
    QCOMPARE(Program::read("Quake", "Last setting"), QString("2,0.8,0.1,1,1"));
    QVERIFY(f.advancedView());
    QCOMPARE(f.height(), palette::kAdvancedHeight);
    QVERIFY(f.CheckBox1->isChecked());
    QCOMPARE(listed(f.ComboBox2), QStringList({"<None>"}));
    QVERIFY(!f.setupPending());
}

// Leaving a game writes its current values before those of the next one are loaded. In the other
// order the new game's values would overwrite the old game's setting, and changes made with the
// sliders would be lost.
void FormsTest::gameSwitchStoresTheShownGameFirst() {
    Program p;
    p.configure();
    Program::store().writeString("Hexen2", "Last setting", "1,0.9,1.5,3,1");
    p.start();
    palette::TForm1& f = *p.form1;
    QCOMPARE(f.selectedGame(), 0);
    f.TrackBar1->setValue(35);
    f.TrackBar4->setValue(4);
    f.gameItems[2]->click();
    // 35 became "3.5", while 0.8 was not touched and keeps its stored text. The fourth value is
    // the position 4, and GL modulate is 0.1 because the game is Quake.
    QCOMPARE(Program::read("Quake", "Last setting"), QString("3.5,0.8,0.1,4,1"));
    QCOMPARE(f.Label5->text(), QString("1"));
    QCOMPARE(f.Label8->text(), QString("Medium"));
    f.TrackBar2->setValue(4);
    f.gameItems[0]->click();
    // Hexen II had 1.5 stored for GL modulate; leaving the game replaces it with 0.1. Only 0.9,
    // changed by the slider to 0.4, is a change made by the user.
    QCOMPARE(Program::read("Hexen2", "Last setting"), QString("1,0.4,0.1,3,1"));
    QCOMPARE(f.TrackBar1->value(), 35);
    QCOMPARE(f.Label5->text(), QString("3.5"));
    QCOMPARE(f.TrackBar4->value(), 4);
    QCOMPARE(f.Label8->text(), QString("Full"));
    f.gameItems[2]->click();
    QCOMPARE(f.Label6->text(), QString("0.4"));
}

void FormsTest::slidersSetTheirLabels() {
    Program p;
    p.configure();
    Program::store().writeString("", "Last game", "1");
    p.start();
    palette::TForm1& f = *p.form1;
    // The slider already stands at 8 from the stored 0.8, and setting a QSlider to the value it
    // has sends no signal. It is moved away first, so that the move back really writes the label.
    f.TrackBar2->setValue(9);
    f.TrackBar2->setValue(8);
    QCOMPARE(f.Label6->text(), QString("0.8"));
    QCOMPARE(f.TrackBar1->value(), 20);
    f.TrackBar1->setValue(21);
    f.TrackBar1->setValue(20);
    // The position is the same 20 as after loading, but the label now comes from the slider: "2.0"
    // in place of the stored "2". The form with one decimal is what gets stored at the end.
    QCOMPARE(f.Label5->text(), QString("2.0"));
    f.TrackBar3->setValue(100);
    QCOMPARE(f.Label7->text(), QString("10.0"));
    const char* words[] = {"None", "Little", "Medium", "Full"};
    // Runs downwards from 4 because the slider starts at 1 here; each step is then a real change
    // and sets the label anew.
    for (int i = 4; i >= 1; --i) {
        f.TrackBar4->setValue(i);
        QCOMPARE(f.Label8->text(), QString(words[i - 1]));
    }
    f.fullb->click();
    p.stop();
    QCOMPARE(Program::read("Quake2", "Last setting"), QString("2.0,0.8,10.0,1,0"));
}

// A value outside the slider's range, or finer than its steps, must not be lost by loading it: the
// label keeps the stored text even where the slider can only come near it, and the label is what
// is stored again.
void FormsTest::storedTextsPassThroughUnchanged() {
    Program p;
    p.configure();
    Program::store().writeString("Quake", "Last setting", "15,0.85,2,7,1");
    // With -1 no game is selected, yet the window shows Quake's stored values. The click on Quake
    // below then stores what is shown.
    Program::store().writeString("", "Last game", "-1");
    p.start();
    palette::TForm1& f = *p.form1;
    QCOMPARE(f.selectedGame(), -1);
    // 15 would be position 150 and stops at the slider's maximum of 100. In the same way 0.85 ends
    // at 8, and 7 at 4.
    QCOMPARE(f.TrackBar1->value(), 100);
    QCOMPARE(f.Label5->text(), QString("15"));
    QCOMPARE(f.TrackBar2->value(), 8);
    QCOMPARE(f.Label6->text(), QString("0.85"));
    QCOMPARE(f.TrackBar4->value(), 4);
    QCOMPARE(f.Label8->text(), QString("Full"));
    f.gameItems[0]->click();
    // The first two texts come back unchanged from their labels. The fourth is taken from the
    // slider, whose label holds a word, so the stored 7 has become 4; the third is Quake's fixed
    // 0.1.
    QCOMPARE(Program::read("Quake", "Last setting"), QString("15,0.85,0.1,4,1"));
}

void FormsTest::defaultAsksWithHelpAndLoadsOnYes() {
    Program p;
    p.configure();
    p.start();
    palette::TForm1& f = *p.form1;
    const QString question =
        "Are you sure you want to overwrite current setting for Quake and load the default one?";
    p.services().helpFile = QStringLiteral(LUMATONE_HELP_FILE);
    // Help shows the help, which the question waits for; then it asks again.
    QString helpShown;
    qsizetype questionsBeforeHelp = 0;
    // Called while the help is open. It notes the section shown and how many questions had been
    // asked by then: just one, so the second question came only after the help was closed.
    p.onModal = [&](QDialog& d) {
        if (auto* help = qobject_cast<palette::HelpWindow*>(&d)) {
            helpShown = help->HelpText->source().fragment();
            questionsBeforeHelp = p.boxes.questions().size();
        }
        return int(QDialog::Rejected);
    };
    // The answers are used up in this order, the second one by the repeated question.
    p.boxes.answerQuestion(platform::Answer::Help);
    p.boxes.answerQuestion(platform::Answer::No);
    f.BitBtn5->click();
    QCOMPARE(p.boxes.questions(), QStringList({question, question}));
    QCOMPARE(p.modal, QStringList({"HelpWindow"}));
    QCOMPARE(helpShown, QString("ctx330"));
    QCOMPARE(questionsBeforeHelp, 1);
    QVERIFY(p.recorder.opened.empty());
    // No after the help leaves the values as they were.
    QCOMPARE(f.Label5->text(), QString("2"));

    p.boxes.answerQuestion(platform::Answer::Yes);
    f.BitBtn5->click();
    // Quake's defaults are 1, 0.9, position 3 and fullbrights on. GL modulate goes to the lowest
    // position, since the game has no use for it.
    QCOMPARE(f.TrackBar1->value(), 10);
    QCOMPARE(f.Label5->text(), QString("1"));
    QCOMPARE(f.TrackBar2->value(), 9);
    QCOMPARE(f.Label6->text(), QString("0.9"));
    QCOMPARE(f.TrackBar4->value(), 3);
    QCOMPARE(f.Label8->text(), QString("Medium"));
    QVERIFY(f.fullb->isChecked());
    QCOMPARE(f.TrackBar3->value(), 1);
    QCOMPARE(f.Label7->text(), QString("0.1"));
    // Nothing is stored until the next switch or the exit.
    QCOMPARE(Program::read("Quake", "Last setting"), QString("2,0.8,0.1,1,1"));

    f.gameItems[1]->click();
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.BitBtn5->click();
    // The question uses the name under which the game is stored, "Quake2", not the caption "Quake
    // II". Quake II has defaults of its own, with GL modulate at 2 and position 2, "Little".
    QCOMPARE(p.boxes.questions().last(),
             QString("Are you sure you want to overwrite current setting for Quake2 and load the "
                     "default one?"));
    QCOMPARE(f.Label7->text(), QString("2"));
    QCOMPARE(f.Label8->text(), QString("Little"));
}

// Goes through the refusals of New one after the other. The record of boxes is cleared between
// them, so that each comparison sees only the message of its own attempt.
void FormsTest::newChecksTheDescription() {
    Program p;
    p.configure();
    p.start();
    palette::TForm1& f = *p.form1;
    newPreset(p, "Dark");
    QCOMPARE(slotText("Quake", 1), QString("Dark,2,0.8,0.1,1,1"));
    p.boxes.clear();

    // Descriptions are compared without regard to case, so "dARK" counts as the existing "Dark".
    newPreset(p, "dARK");
    QCOMPARE(p.boxes.messages(), QStringList({palette::kDuplicateMessage}));
    p.boxes.clear();
    // The comma separates the fields of a slot. A description with commas would be cut at the
    // first one when read back, and its remainder taken for the values.
    newPreset(p, "two, commas, here");
    QCOMPARE(p.boxes.messages(), QStringList({palette::kCommaMessage}));
    p.boxes.clear();
    // An empty description is refused with the same message as a duplicate.
    newPreset(p, "");
    QCOMPARE(p.boxes.messages(), QStringList({palette::kDuplicateMessage}));
    p.boxes.clear();
    // Cancelling is not the same as confirming an empty text: no message follows and nothing is
    // stored.
    p.boxes.answerInput(kCancelled);
    f.Button1->click();
    QVERIFY(p.boxes.messages().isEmpty());
    QCOMPARE(p.boxes.shown().back().text, QString("Create new setting\nEnter a description"));
    QCOMPARE(listed(f.ComboBox1), QStringList({"Dark"}));
    QCOMPARE(slotText("Quake", 2), QString("<missing>"));
}

void FormsTest::newFillsTheNextSlotAndSelectsIt() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    s.writeString("Quake2", "Preset1", "One,1,0.1,1,1,0");
    s.writeString("Quake2", "Preset2", "Two,2,0.2,2,2,0");
    s.writeString("Quake2", "Preset3", "Three,3,0.3,3,3,0");
    s.writeString("", "Last game", "1");
    s.sync();
    p.start();
    palette::TForm1& f = *p.form1;
    QCOMPARE(listed(f.ComboBox1), QStringList({"One", "Two", "Three"}));
    QCOMPARE(f.ComboBox1->currentIndex(), -1);
    // Makes the shown values differ from the stored setting, so that the new slot can be seen to
    // take the values from the controls: 4.5 from position 45, the others as loaded.
    f.TrackBar1->setValue(45);
    newPreset(p, "Four");
    QCOMPARE(slotText("Quake2", 4), QString("Four,4.5,0.8,2,1,1"));
    QCOMPARE(f.ComboBox1->currentIndex(), 3);
    QCOMPARE(f.ComboBox1->currentText(), QString("Four"));
    // Selecting it did not load it.
    QCOMPARE(f.Label5->text(), QString("4.5"));

    const QString long35 = "Thirty-five characters of a name..!";
    QCOMPARE(long35.size(), 35);
    newPreset(p, long35);
    // The store keeps all 35 characters; the limit of 30 applies only to the list.
    QCOMPARE(slotText("Quake2", 5), long35 + ",4.5,0.8,2,1,1");
    // Leaving Quake II and coming back fills the list from the store again, which is when the long
    // description is shortened.
    f.gameItems[0]->click();
    f.gameItems[1]->click();
    QCOMPARE(listed(f.ComboBox1).last(), long35.left(30));
}

// Ten slots is the limit. The eleventh is refused after the description has been entered, and
// neither the store nor the list changes.
void FormsTest::eleventhPresetIsRefused() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    for (int i = 1; i <= 10; ++i)
        s.writeString("Quake", qPrintable(palette::SlotName(i)), QString("P%1,1,0.1,1,1,0").arg(i));
    s.sync();
    p.start();
    QCOMPARE(p.form1->ComboBox1->count(), 10);
    newPreset(p, "Eleven");
    QCOMPARE(p.boxes.messages(), QStringList({palette::kSlotsFullMessage}));
    QCOMPARE(slotText("Quake", 11), QString("<missing>"));
    QCOMPARE(p.form1->ComboBox1->count(), 10);
}

// A preset is loaded by its position in the list, not by its name. The entries are chosen to catch
// a search by text: "Darker" begins with "Dark", and the third description is longer than the 30
// characters the list shows.
void FormsTest::pickingAPresetLoadsItsValues() {
    Program p;
    p.configure();
    const QString long35 = "Thirty-five characters of a name..!";
    platform::IniStore s = Program::store();
    s.writeString("Quake2", "Preset1", "Darker,9,0.9,9,4,0");
    s.writeString("Quake2", "Preset2", "Dark,3,0.3,3.3,2,0");
    s.writeString("Quake2", "Preset3", long35 + ",5,0.5,5.5,3,1");
    s.writeString("", "Last game", "1");
    s.sync();
    p.start();
    palette::TForm1& f = *p.form1;
    // The user picks the first entry with the keyboard: "Darker", not the shorter "Dark".
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.ComboBox1->setFocus();
    QTRY_VERIFY(f.ComboBox1->hasFocus());
    // From no selection, Down goes to the first entry, and as a choice made by the user it also
    // loads the preset.
    QTest::keyClick(f.ComboBox1, Qt::Key_Down);
    QCOMPARE(f.ComboBox1->currentIndex(), 0);
    QCOMPARE(f.Label5->text(), QString("9"));
    QCOMPARE(f.Label8->text(), QString("Full"));
    // Setting the index from code selects the entry but does not load it, so the handler for a
    // user's choice is called directly afterwards.
    f.ComboBox1->setCurrentIndex(1);
    f.ComboBox1Change();
    QCOMPARE(f.Label5->text(), QString("3"));
    QCOMPARE(f.Label6->text(), QString("0.3"));
    QCOMPARE(f.Label7->text(), QString("3.3"));
    QCOMPARE(f.TrackBar3->value(), 33);
    QCOMPARE(f.Label8->text(), QString("Little"));
    f.ComboBox1->setCurrentIndex(2);
    f.ComboBox1Change();
    QCOMPARE(f.Label5->text(), QString("5"));
    QCOMPARE(f.Label7->text(), QString("5.5"));
    QVERIFY(f.fullb->isChecked());
    // Loading a preset is no change of Last setting until the game is left.
    QCOMPARE(Program::read("Quake2", "Last setting"), QString("2,0.8,2,1,1"));
}

void FormsTest::saveWritesTheSlotOfTheSelectedEntry() {
    Program p;
    p.configure();
    const QString long35 = "Thirty-five characters of a name..!";
    platform::IniStore s = Program::store();
    s.writeString("Quake", "Preset1", "First,1,0.1,1,1,0");
    s.writeString("Quake", "Preset2", long35 + ",2,0.2,2,2,0");
    s.sync();
    p.start();
    palette::TForm1& f = *p.form1;
    // With nothing selected, Save gives its message and does not ask about overwriting.
    f.Button2->click();
    QCOMPARE(p.boxes.messages(), QStringList({palette::kNoSaveSlotMessage}));
    QVERIFY(p.boxes.questions().isEmpty());

    // Selects the entry without loading it. The shown values are still Quake's last setting, 2 and
    // 0.8, and moving the slider makes the second one 0.6.
    f.ComboBox1->setCurrentIndex(0);
    f.TrackBar2->setValue(6);
    p.boxes.answerQuestion(platform::Answer::No);
    f.Button2->click();
    QCOMPARE(p.boxes.questions(), QStringList({"Overwrite selected slot?"}));
    QCOMPARE(slotText("Quake", 1), QString("First,1,0.1,1,1,0"));
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.Button2->click();
    // The description stays and all five values are replaced by the shown ones; the 2 shows that
    // they come from the controls, not from the old slot.
    QCOMPARE(slotText("Quake", 1), QString("First,2,0.6,0.1,1,1"));
    QCOMPARE(slotText("Quake", 2), long35 + ",2,0.2,2,2,0");

    f.ComboBox1->setCurrentIndex(1);
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.Button2->click();
    // The list holds this description shortened to 30 characters, yet the slot keeps all 35, so
    // Save does not take the name from the list.
    QCOMPARE(slotText("Quake", 2), long35 + ",2,0.6,0.1,1,1");
}

// An entry's position in the list plus one is its slot number. Deleting must therefore close the
// gap in the store as well, or each later entry would load and overwrite its neighbour's slot.
void FormsTest::deleteInTheMiddleKeepsSlotsInStep() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    s.writeString("Quake", "Preset1", "A,1,0.1,1,1,0");
    s.writeString("Quake", "Preset2", "B,2,0.2,1,2,0");
    s.writeString("Quake", "Preset3", "C,3,0.3,1,3,0");
    s.sync();
    p.start();
    palette::TForm1& f = *p.form1;
    f.Button6->click();
    QCOMPARE(p.boxes.messages(), QStringList({palette::kNoDeleteSlotMessage}));

    f.ComboBox1->setCurrentIndex(1);
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.Button6->click();
    QCOMPARE(p.boxes.questions(), QStringList({"Really delete B?"}));
    QCOMPARE(listed(f.ComboBox1), QStringList({"A", "C"}));
    QCOMPARE(f.ComboBox1->currentIndex(), -1);
    // C has moved down from slot 3 to slot 2 with its values unchanged, and the old slot 3 is
    // removed, not left behind as a second C.
    QCOMPARE(slotText("Quake", 2), QString("C,3,0.3,1,3,0"));
    QCOMPARE(slotText("Quake", 3), QString("<missing>"));
    // Deleting a preset does not touch the values shown.
    QCOMPARE(f.Label5->text(), QString("2"));

    // Two presets are left, so the new one goes into slot 3, the one just freed.
    newPreset(p, "D");
    QCOMPARE(slotText("Quake", 3), QString("D,2,0.8,0.1,1,1"));
    QCOMPARE(f.ComboBox1->currentIndex(), 2);
    // Save of C (position 1) writes C's slot under C's name, nobody else's.
    f.ComboBox1->setCurrentIndex(1);
    f.TrackBar1->setValue(70);
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.Button2->click();
    QCOMPARE(slotText("Quake", 1), QString("A,1,0.1,1,1,0"));
    QCOMPARE(slotText("Quake", 2), QString("C,7.0,0.8,0.1,1,1"));
    QCOMPARE(slotText("Quake", 3), QString("D,2,0.8,0.1,1,1"));
}

void FormsTest::modAddInsertsAfterNone() {
    Program p;
    p.configure();
    Program::store().writeString("Mods", "Item1", "rogue");
    p.start();
    palette::TForm1& f = *p.form1;
    // The new name goes to position 1, right after "<None>", and is selected; rogue moves down to
    // 2.
    f.ComboBox2->setEditText("ctf");
    f.Button8->click();
    QCOMPARE(listed(f.ComboBox2), QStringList({"<None>", "ctf", "rogue"}));
    QCOMPARE(f.ComboBox2->currentIndex(), 1);
    // An empty name adds nothing. The chooser can put an empty entry in the list, as
    // modChooserParentGivesTheBaseDirectory shows, but Add does not.
    f.ComboBox2->setEditText("");
    f.Button8->click();
    QCOMPARE(f.ComboBox2->count(), 3);

    // A first run has no "<None>" yet; adding gives the list its usual head.
    Program first;
    first.start();
    first.form1->ComboBox2->setEditText("hipnotic");
    first.form1->Button8->click();
    QCOMPARE(listed(first.form1->ComboBox2), QStringList({"<None>", "hipnotic"}));
}

void FormsTest::enterInTheModBoxAddsTheName() {
    Program p;
    p.configure();
    p.start();
    palette::TForm1& f = *p.form1;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.ComboBox2->setFocus();
    // The Add button is the default button only while the mod box has the focus; that is what
    // makes Enter add the name. The focus change arrives through the event loop, so it is waited
    // for.
    QTRY_VERIFY(f.Button8->isDefault());
    QTest::keyClicks(f.ComboBox2, "dopa");
    QTest::keyClick(f.ComboBox2, Qt::Key_Return);
    QCOMPARE(listed(f.ComboBox2), QStringList({"<None>", "dopa"}));
    QCOMPARE(f.ComboBox2->currentIndex(), 1);
    // The button gives up being the default as soon as the name is added, and leaving the box
    // afterwards must not bring that back.
    QVERIFY(!f.Button8->isDefault());
    f.Button3->setFocus();
    QTRY_VERIFY(!f.ComboBox2->hasFocus());
    QVERIFY(!f.Button8->isDefault());
}

void FormsTest::modChooserPutsTheOpenedDirectoryFirst() {
    Program p;
    p.configure();
    const QString folder = p.folderOf(p.game("Quake2", "quake2"));
    QVERIFY(QDir().mkpath(folder + "ctf"));
    QVERIFY(QDir().mkpath(folder + "baseq2"));
    // Seven names and "<None>" make eight entries, the number the list still has after a mod is
    // put in front.
    for (int i = 1; i <= 7; ++i)
        Program::store().writeString("Mods", qPrintable(palette::ItemName(i)),
                                     QString("m%1").arg(i));
    Program::store().writeString("", "Last game", "1");
    p.start();
    palette::TForm1& f = *p.form1;
    QCOMPARE(f.ComboBox2->count(), 8);
    palette::DirectoryList* list = p.form4->DirectoryListBox1;
    QStringList rows;
    // Plays the user inside the chooser: it notes the rows, then opens ctf. The rows are indented
    // to show the depth of the folders, hence the trimming.
    p.onModal = [&](QDialog& d) {
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text().trimmed();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().trimmed() == "ctf") list->openRow(i);
        return d.result();
    };
    f.Button7->click();
    QCOMPARE(p.modal, QStringList({"TForm4"}));
    QCOMPARE(f.folderPath(), folder);
    QVERIFY(rows.contains("Quake2"));
    QVERIFY(rows.contains("baseq2"));
    QCOMPARE(rows.last(), QString("ctf"));
    // Opening a directory is itself the choice: the dialog is accepted without a button being
    // pressed.
    QCOMPARE(p.form4->result(), int(QDialog::Accepted));
    // ctf takes position 1 and the last name, m7, drops off, so the list stays at eight.
    QCOMPARE(listed(f.ComboBox2),
             QStringList({"<None>", "ctf", "m1", "m2", "m3", "m4", "m5", "m6"}));
    QCOMPARE(f.ComboBox2->currentIndex(), 1);

    // Cancel changes nothing.
    p.onModal = [&](QDialog& d) {
        p.form4->Button2->click();
        return d.result();
    };
    f.Button7->click();
    QCOMPARE(p.form4->result(), int(QDialog::Rejected));
    QCOMPARE(f.ComboBox2->count(), 8);
    QCOMPARE(f.ComboBox2->currentIndex(), 1);
}

// Choosing the folder above the game's own gives a mod with an empty name. For a launch it counts
// as the base directory, baseq2 for Quake II, and it is not stored at the exit.
void FormsTest::modChooserParentGivesTheBaseDirectory() {
    Program p;
    p.configure();
    Program::store().writeString("", "Last game", "1");
    const QString gamePath = p.game("Quake2", "quake2");
    QVERIFY(QDir().mkpath(p.folderOf(gamePath)));
    p.start();
    palette::TForm1& f = *p.form1;
    palette::DirectoryList* list = p.form4->DirectoryListBox1;
    p.onModal = [&](QDialog& d) {
        // The chooser starts with the game's folder as the current row, and the row above it is
        // the parent.
        list->openRow(list->currentRow() - 1);
        return d.result();
    };
    f.Button7->click();
    QCOMPARE(listed(f.ComboBox2), QStringList({"<None>", ""}));
    QCOMPARE(f.ComboBox2->currentIndex(), 1);
    f.Button3->click();
    QVERIFY(p.recorder.started.at(0).arguments.at(0).endsWith(p.folderOf(gamePath) + "baseq2" + QDir::separator()));
    p.stop();
    QCOMPARE(Program::read("Mods", "Item1"), QString("<missing>"));
}

void FormsTest::shortenedModListKeepsStoredNames() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    for (int i = 1; i <= 4; ++i)
        s.writeString("Mods", qPrintable(palette::ItemName(i)), QString("n%1").arg(i));
    s.sync();
    p.start();
    // Removes n3 and n4 from the list in the window only. The exit writes the names the list has
    // and deletes no others, so Item3 and Item4 are still in the store and come back at the next
    // start.
    p.form1->setModList({"<None>", "n1", "n2"}, 0);
    p.restart();
    QCOMPARE(listed(p.form1->ComboBox2), QStringList({"<None>", "n1", "n2", "n3", "n4"}));
    QCOMPARE(Program::read("Mods", "Item3"), QString("n3"));
    // "<None>" at position 0 is the list's fixed head and not a mod, so it is never written; the
    // stored names begin with Item1.
    QCOMPARE(Program::read("Mods", "Item0"), QString("<missing>"));
}

void FormsTest::viewToggleRestoresTheLayoutExactly() {
    Program p;
    p.configure();
    Program::store().writeString("", "Advanced", "1");
    p.start();
    palette::TForm1& f = *p.form1;
    // A picture of all that the view button changes. Comparing it as a whole after two clicks
    // shows a part that does not return to its place.
    auto layout = [&f] {
        return QList<QVariant>{f.height(),
                               f.Panel1->height(),
                               f.Label9->pos(),
                               f.Button3->pos(),
                               f.Button4->pos(),
                               f.GroupBox1->isVisible(),
                               f.GroupBox3->isVisible(),
                               f.SpeedButton2->text()};
    };
    // isVisible() is false for the children of a window that has not been shown, so the group
    // boxes could not be checked before this.
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    const QList<QVariant> advanced = layout();
    QCOMPARE(f.height(), 398);
    QCOMPARE(f.width(), 481);
    QCOMPARE(f.Panel1->geometry(), QRect(0, 40, 481, 321));
    QCOMPARE(f.Button3->y(), 368);
    QCOMPARE(f.Button4->y(), 368);
    QCOMPARE(f.Label9->y(), 368);
    QCOMPARE(f.SpeedButton2->text(), QString("Compact"));
    QVERIFY(f.GroupBox1->isVisible());
    f.SpeedButton2->click();
    // The parts change by different amounts: the window by 125 pixels (398 to 273), the panel by
    // 121 (321 to 200), the lower row by 123 (368 to 245). One common offset would not give this
    // layout.
    QCOMPARE(f.height(), 273);
    QCOMPARE(f.Panel1->height(), 200);
    QCOMPARE(f.Button3->y(), 245);
    QCOMPARE(f.Button4->y(), 245);
    QCOMPARE(f.Label9->y(), 245);
    QCOMPARE(f.SpeedButton2->text(), QString("Advanced"));
    QVERIFY(!f.GroupBox1->isVisible());
    QVERIFY(!f.GroupBox3->isVisible());
    f.SpeedButton2->click();
    QCOMPARE(layout(), advanced);
}

void FormsTest::applyStartsTheToolInItsFolder() {
    Program p;
    p.configure();
    Program::store().writeString("", "Last game", "1");
    Program::store().writeString("Quake2", "Last setting", "2,0.8,2,2,1");
    p.start();
    p.form1->Button3->click();
    // "Done!" belongs to Apply alone; the launch button announces the game instead.
    QCOMPARE(p.boxes.messages(), QStringList({"Done!"}));
    QCOMPARE(p.recorder.started.size(), std::size_t(1));
    const auto& tool = p.recorder.started[0];
    QCOMPARE(tool.program, p.tool());
    // After the bracket come the game's number, 2 for Quake II, and a 1; then the values in an
    // order unlike the stored one: GL modulate 2, TrackBar1 2, TrackBar2 0.8, TrackBar4 2,
    // fullbrights 1. The last field is the folder the tool works on, with its separator at the
    // end.
    const QString params =
        " [],2,1,2,2,0.8,2,1," + p.folderOf(p.game("Quake2", "quake2")) + "baseq2" +
        QDir::separator();
    // The whole tail is one argument, with its leading space. Splitting it would change what the
    // tool receives.
    QCOMPARE(tool.arguments, QStringList({params}));
    QCOMPARE(tool.folder, p.folderOf(p.tool()));
    const QList<QByteArray> lines = p.log().split('\n');
    // Four lines of text; the fifth entry is the empty remainder after the last line end.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("####### "));
    QCOMPARE(lines[1], QByteArray("Lumatone95 will now launch Lumatone for DOS"));
    // Two spaces follow the program here: one separates the parts of the line, the other begins
    // the tail itself.
    QCOMPARE(lines[2], ("Command: " + p.tool() + " " + params).toLocal8Bit());
    QCOMPARE(lines[3], ("Working dir: " + p.folderOf(p.tool())).toLocal8Bit());
    QCOMPARE(lines[4], QByteArray());
}

void FormsTest::launchStartsTheToolThenTheGame() {
    Program p;
    p.configure();
    // With the results switched off the tail begins with " #[", whereas
    // applyStartsTheToolInItsFolder has the results on and gets " [".
    Program::store().writeString("", "lmt_show_results", "0");
    Program::store().writeString("", "Last game", "0");
    Program::store().writeString("Mods", "Item1", "ctf");
    p.start();
    palette::TForm1& f = *p.form1;
    f.ComboBox2->setCurrentIndex(1);
    f.Button4->click();
    QCOMPARE(p.boxes.messages(), QStringList({"Lumatone95 will now launch Quake."}));
    // The order matters: the tool changes the files of the game, so it has to be started first.
    QCOMPARE(p.recorder.started.size(), std::size_t(2));
    const QString gamePath = p.game("Quake", "quake");
    const QString folder = p.folderOf(gamePath);
    // Game number 1 is Quake, and GL modulate is 0.1 although a larger value may be stored. The
    // folder is that of the chosen mod.
    QCOMPARE(p.recorder.started[0].arguments,
             QStringList({" #[],1,1,0.1,2,0.8,1,1," + folder + "ctf" + QDir::separator()}));
    QCOMPARE(p.recorder.started[1].program, gamePath);
    QCOMPARE(p.recorder.started[1].arguments, SetGame("ctf"));
    QCOMPARE(p.recorder.started[1].folder, folder);
    const QList<QByteArray> lines = p.log().split('\n');
    // Four lines for the tool, four for the game, and the empty remainder after the last line end.
    QCOMPARE(lines.size(), 9);
    QVERIFY(lines[4].startsWith("####### "));
    QCOMPARE(lines[5], QByteArray("Lumatone95 will now launch Quake."));
    // The log joins the arguments with spaces, so the line reads the same whether the platform
    // passes one argument or three.
    QCOMPARE(lines[6], ("Command: " + gamePath + " +set game ctf").toLocal8Bit());
    QCOMPARE(lines[7], ("Working dir: " + folder).toLocal8Bit());

    // Without "Start up with this mod" the game gets no arguments; "<None>" is the base dir.
    p.recorder.started.clear();
    f.CheckBox1->setChecked(false);
    f.ComboBox2->setCurrentIndex(0);
    f.Button4->click();
    QCOMPARE(p.recorder.started.size(), std::size_t(2));
    // The check box affects only the game's arguments. The tool gets a folder in either case, here
    // the base directory id1, since "<None>" is selected.
    QVERIFY(p.recorder.started[0].arguments[0].endsWith(folder + "id1" + QDir::separator()));
    QCOMPARE(p.recorder.started[1].arguments, QStringList());
    // The log still holds the earlier launch, so only its end is compared. A game without
    // arguments leaves no space after its path.
    QVERIFY(p.log().endsWith(
        ("Command: " + gamePath + "\nWorking dir: " + folder + "\n").toLocal8Bit()));
    f.CheckBox1->setChecked(true);
    p.recorder.started.clear();
    f.Button4->click();
    // With the box checked, "<None>" is passed on as the name of the base directory, not left out.
    QCOMPARE(p.recorder.started[1].arguments, SetGame("id1"));
}

void FormsTest::gameWithoutPathStartsNothing() {
    Program p;
    p.configure();
    // Game 2 is Hexen II, the one that configure() leaves without a path.
    Program::store().writeString("", "Last game", "2");
    p.start();
    p.form1->Button3->click();
    p.form1->Button4->click();
    QCOMPARE(p.boxes.messages(), QStringList({kNotAvailableHexen2, kNotAvailableHexen2}));
    QVERIFY(p.recorder.started.empty());
    // The path is checked before the tool is started: the log stays empty, so the settings are not
    // applied to a game that cannot be run.
    QCOMPARE(p.log(), QByteArray());

    // With no game selected at all the buttons say so and start nothing.
    Program none;
    none.start();
    // Drops the box of the first run, so that only the answer of the launch button is left to
    // compare.
    none.boxes.clear();
    none.form1->Button4->click();
    QCOMPARE(none.boxes.messages(), QStringList({palette::kNoGameMessage}));
    QVERIFY(none.recorder.started.empty());
}

// A preset's name and a mod's name are free text. Here they hold quotes, spaces and signs that a
// shell would act on, and both must arrive exactly as typed, with nothing split, quoted or
// replaced. The mod appears twice: in the folder given to the tool and in the game's own
// arguments.
void FormsTest::userTextReachesTheLauncherAsPlainArguments() {
    Program p;
    p.configure();
    const QString nasty = "; rm -rf ~ & \"x\"";
    const QString mod = "$(touch pwned) `id` | x; rm -rf ~ & \"x\"";
    Program::store().writeString("", "Last game", "1");
    Program::store().writeString("Quake2", "Preset1", nasty + ",2,0.8,2,1,1");
    p.start();
    palette::TForm1& f = *p.form1;
    // Selected and then loaded by hand, as a user's choice would do; the selected entry's name
    // goes into the bracket of the tail.
    f.ComboBox1->setCurrentIndex(0);
    f.ComboBox1Change();
    f.ComboBox2->setEditText(mod);
    f.Button8->click();
    f.Button4->click();
    QCOMPARE(p.recorder.started.size(), std::size_t(2));
    const QString folder = p.folderOf(p.game("Quake2", "quake2"));
    QCOMPARE(p.recorder.started[0].arguments,
             QStringList({" [" + nasty + "],2,1,2,2,0.8,1,1," + folder + mod + QDir::separator()}));
    QCOMPARE(p.recorder.started[1].arguments, SetGame(mod));
}

// ctf was selected before the text was typed over it. The launch uses neither ctf nor the typed
// text but the base directory: the text in the box must be an entry of the list to count as a mod.
void FormsTest::typedButNotAddedModDoesNotCount() {
    Program p;
    p.configure();
    Program::store().writeString("Mods", "Item1", "ctf");
    p.start();
    palette::TForm1& f = *p.form1;
    f.ComboBox2->setCurrentIndex(1);
    f.ComboBox2->setEditText("typed");
    f.Button4->click();
    QCOMPARE(p.recorder.started.at(1).arguments, SetGame("id1"));
}

void FormsTest::logStaysInTheStartFolder() {
    Program p;
    p.configure();
    p.start();
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    // The log's path is fixed at the start. If the program built it anew from the current folder
    // at each launch, the log would now be written here.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    p.form1->Button3->click();
    // Set back before the checks, since a failed check leaves the function at once and the next
    // tests would run in the wrong folder.
    QDir::setCurrent(before);
    QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath("lumatone.log")));
    // One launch, one heading. count() also counts overlapping matches, so this holds only if the
    // heading has exactly seven signs in a row.
    QCOMPARE(p.log().count("#######"), 1);
    QCOMPARE(p.form1->logPath(), p.logPath());
}

void FormsTest::aLogThatCannotBeWrittenStopsTheLaunch() {
    Program p;
    p.configure();
    // Opening a folder for writing fails on each platform and for each user, which taking away
    // permissions would not ensure.
    QVERIFY(QDir().mkpath(p.logPath())); // a folder where the log should be
    p.start();
    p.form1->Button3->click();
    p.form1->Button4->click();
    QCOMPARE(p.boxes.messages().size(), 2);
    for (const platform::ScriptedBoxes::Shown& shown : p.boxes.shown()) {
        QCOMPARE(shown.kind, platform::ScriptedBoxes::Kind::Error);
        QVERIFY(shown.text.startsWith(p.logPath()));
    }
    // The log is written before the program is started, so a failure there stops the tool as well
    // as the game.
    QVERIFY(p.recorder.started.empty());
}

// Changes one thing of each kind, ends the program and reads the store, then starts again to see
// that the values are also read back.
void FormsTest::exitStoresTheRunsState() {
    Program p;
    p.configure();
    p.start();
    palette::TForm1& f = *p.form1;
    f.gameItems[1]->click();
    f.TrackBar1->setValue(33);
    // The program starts in the compact view here, so one click leads to the advanced one, stored
    // as 1.
    f.SpeedButton2->click();
    f.CheckBox1->setChecked(false);
    f.ComboBox2->setEditText("ctf");
    f.Button8->click();
    f.ComboBox2->setEditText("rogue");
    f.Button8->click();
    p.stop();
    QCOMPARE(Program::read("Quake2", "Last setting"), QString("3.3,0.8,2,1,1"));
    QCOMPARE(Program::read("", "Last game"), QString("1"));
    QCOMPARE(Program::read("", "Advanced"), QString("1"));
    QCOMPARE(Program::read("Mods", "Start_mod"), QString("0"));
    // Each added name goes in front, so rogue, added last, becomes Item1 and ctf Item2.
    QCOMPARE(Program::read("Mods", "Item1"), QString("rogue"));
    QCOMPARE(Program::read("Mods", "Item2"), QString("ctf"));
    QCOMPARE(Program::read("Mods", "Item0"), QString("<missing>"));

    // The next run remembers it all.
    p.start();
    QCOMPARE(p.form1->selectedGame(), 1);
    QCOMPARE(p.form1->Label5->text(), QString("3.3"));
    QVERIFY(p.form1->advancedView());
    QVERIFY(!p.form1->CheckBox1->isChecked());
    QCOMPARE(listed(p.form1->ComboBox2), QStringList({"<None>", "rogue", "ctf"}));
    p.form1->selectGame(-1);
    p.stop();

    // With no game selected nothing is stored as a last setting; Last game says -1.
    Program first;
    first.start();
    first.stop();
    QCOMPARE(Program::read("", "Last game"), QString("-1"));
    QCOMPARE(Program::read("", "Advanced"), QString("0"));
}

void FormsTest::setupLoadsAndOkWritesAllSevenValues() {
    Program p;
    p.configure();
    Program::store().writeString("", "lmt_ref_gl", "0");
    p.start();
    palette::TForm2& s = *p.form2;
    QCOMPARE(s.Edit1->text(), p.game("Quake", "quake"));
    QCOMPARE(s.Edit2->text(), p.game("Quake2", "quake2"));
    QCOMPARE(s.Edit3->text(), QString());
    QCOMPARE(s.Edit4->text(), p.tool());
    QVERIFY(s.CheckBox2->isChecked());
    QVERIFY(!s.CheckBox3->isChecked());

    // All seven values are removed from the store after the dialog has loaded them. What is found
    // there after Ok was therefore written by Ok, from the controls, and is not left over from
    // configure().
    platform::IniStore store = Program::store();
    for (const char* v : {"Setup", "lmt_show_results", "lmt_ref_gl", "lmt_dos_path"})
        store.deleteKey("", v);
    for (const char* g : {"Quake", "Quake2", "Hexen2"})
        store.deleteKey(g, "Path");
    store.sync();
    p.onModal = [&s](QDialog& d) {
        s.Button4->click();
        return d.result();
    };
    p.form1->BitBtn1->click();
    QCOMPARE(s.result(), int(QDialog::Accepted));
    QCOMPARE(Program::read("Quake", "Path"), p.game("Quake", "quake"));
    QCOMPARE(Program::read("Quake2", "Path"), p.game("Quake2", "quake2"));
    // The path of a game that is not installed is stored empty instead of being left out; read()
    // would give "<missing>" for a value that was not written.
    QCOMPARE(Program::read("Hexen2", "Path"), QString(""));
    QCOMPARE(Program::read("", "Setup"), QString("1"));
    QCOMPARE(Program::read("", "lmt_show_results"), QString("1"));
    QCOMPARE(Program::read("", "lmt_ref_gl"), QString("0"));
    QCOMPARE(Program::read("", "lmt_dos_path"), p.tool());
}

void FormsTest::setupWarnsAboutMissingFiles() {
    Program p;
    p.configure();
    p.start();
    palette::TForm2& s = *p.form2;
    // Creates the tool as a real, empty file: the check asks only whether the file exists, not
    // whether it can be run.
    QVERIFY(QDir().mkpath(p.folderOf(p.tool())));
    QFile tool(p.tool());
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.close();
    s.Edit4->setText(p.tool());
    s.Edit4Exit();
    // An empty edit means that the game is not installed, so leaving it gives no warning.
    s.Edit3->setText("");
    s.Edit3Exit();
    QVERIFY(p.boxes.messages().isEmpty());
    s.Edit3->setText("/no/such/hexen2");
    s.Edit3Exit();
    s.Edit1->setText(p.startDir.path()); // a folder is no file
    s.Edit1Exit();
    s.Edit2->setText("/no/such/quake2");
    s.Edit2Exit();
    s.Edit4->setText("/no/such/lumatone");
    s.Edit4Exit();
    // The messages come in the order in which the edits were left, Hexen2 first, and are compared
    // to the letter, each in the wording of its own edit.
    QCOMPARE(p.boxes.messages(),
             QStringList({"The filename you just for Hexen2 entered does not exists!\rPlease enter "
                          "a valid filename.",
                          "The filename you just entered for Quake does not exists!\rPlease enter "
                          "a valid filename.",
                          "The filename you just entered for Quake2 does not exists!\rPlease "
                          "enter a valid filename.",
                          "The filename you just entered for Lumatone for DOS does not "
                          "exists!\rPlease enter a valid filename."}));
    // The warning does not take back the text; the user can correct it or keep it.
    QCOMPARE(s.Edit3->text(), QString("/no/such/hexen2"));

    // Leaving an edit by moving the focus runs the warning.
    p.boxes.clear();
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.Edit3->setFocus();
    QTRY_VERIFY(s.Edit3->hasFocus());
    QCoreApplication::processEvents();
    // Moving the focus to Edit3 may itself have left another edit with a missing file. Its warning
    // is dropped here, so that the single message below can only come from leaving Edit3.
    p.boxes.clear();
    s.Edit4->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(p.boxes.messages().size(), 1);
    QVERIFY(p.boxes.messages()[0].contains("Hexen2"));
    s.hide();
}

void FormsTest::setupCancelReloads() {
    Program p;
    p.configure();
    p.start();
    palette::TForm2& s = *p.form2;
    // Ok writes the values first, so that Cancel has a confirmed state in the store to go back to.
    // In a first run Cancel would keep the typed text instead.
    s.Button4->click();
    s.CheckBox2->setChecked(false);
    s.Edit1->setText("/changed");
    s.Button5->click();
    QVERIFY(s.CheckBox2->isChecked());
    QCOMPARE(s.Edit1->text(), p.game("Quake", "quake"));
    QCOMPARE(Program::read("", "lmt_show_results"), QString("1"));
    // Escape cancels the same way.
    s.CheckBox2->setChecked(false);
    // Escape in a QDialog calls reject(), so the reloading has to happen there and not only in the
    // Cancel button's click.
    s.reject();
    QVERIFY(s.CheckBox2->isChecked());
}

void FormsTest::setupBrowseTakesTheChosenFile() {
    Program p;
    p.configure();
    p.start();
    palette::TForm2& s = *p.form2;
    p.boxes.answerFile(QString("/chosen/hexen2"));
    s.Button3->click();
    // The file dialog gives paths with slashes; the edit shows them in the platform's own form,
    // with backslashes on Windows.
    QCOMPARE(s.Edit3->text(), QDir::toNativeSeparators("/chosen/hexen2"));
    const auto& shown = p.boxes.shown();
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].choice.caption, QString("Select Hexen II path"));
    QCOMPARE(shown[0].choice.filter, palette::ProgramFilter());
    QCOMPARE(shown[0].choice.folder, QString()); // the edit was empty
    p.boxes.answerFile(kCancelled);
    s.Button1->click();
    QCOMPARE(p.boxes.shown()[1].choice.caption, QString("Select Quake path"));
    // The file dialog starts in the folder of the path already in the edit. folderOf() ends with a
    // separator, which the folder passed to the dialog does not have.
    QCOMPARE(p.boxes.shown()[1].choice.folder,
             QDir::fromNativeSeparators(p.folderOf(p.game("Quake", "quake")).chopped(1)));
    // A cancelled file dialog leaves the edit as it was.
    QCOMPARE(s.Edit1->text(), p.game("Quake", "quake"));
    // Setting the text by browsing warns about nothing.
    QVERIFY(p.boxes.messages().isEmpty());
}

void FormsTest::aboutBoxAndWebLinksOpenThroughTheLauncher() {
    Program p;
    p.configure();
    Program::store().writeString("", "lmt_web_page", "https://lumatone.test/page");
    p.start();
    // Takes the place of the dialog's modal loop and uses all its ways out to the desktop before
    // closing it with Ok.
    p.onModal = [&p](QDialog& d) {
        p.form3->show();
        // Sends the signal that a click on the label's link would send, which spares finding the
        // link's place inside the text.
        emit p.form3->Mail1->linkActivated("mailto:lumatone@example.org");
        p.form3->WebButton->click();
        p.form3->OKButton->click();
        return d.result();
    };
    p.form1->BitBtn3->click();
    QCOMPARE(p.modal, QStringList({"TForm3"}));
    QVERIFY(p.form3->Mail1->text().contains("lumatone@example.org"));
    QVERIFY(p.form3->Mail2->text().contains("lumatone95@example.org"));
    QCOMPARE(p.form3->result(), int(QDialog::Accepted));
    p.form1->Button5->click();
    QCOMPARE(p.recorder.opened.size(), std::size_t(3));
    QCOMPARE(p.recorder.opened[0], QUrl("mailto:lumatone@example.org"));
    // The page comes from the stored lmt_web_page, and the button in the about box and the one in
    // the main window use the same address.
    QCOMPARE(p.recorder.opened[1], QUrl("https://lumatone.test/page"));
    QCOMPARE(p.recorder.opened[2], QUrl("https://lumatone.test/page"));
}

// Without a program for web pages or mail the picture buttons and the mail labels say so and
// put the address on the clipboard, instead of doing nothing.
void FormsTest::linksWithoutAProgramOfTheDesktopSaySo() {
    Program p;
    p.configure();
    Program::store().writeString("", "lmt_web_page", "https://lumatone.test/page");
    // Plays a desktop on which no program is registered for web pages or mail.
    p.desktopHandlesLinks = false;
    p.start();
    const struct {
        std::function<void()> click;
        QUrl url;
        // For mail, what is copied is the bare address without "mailto:", so that it can be pasted
        // into a mail program.
        QString copied;
    } links[] = {
        {[&p] { p.form1->Button5->click(); }, QUrl("https://lumatone.test/page"),
         "https://lumatone.test/page"},
        {[&p] { p.form3->WebButton->click(); }, QUrl("https://lumatone.test/page"),
         "https://lumatone.test/page"},
        {[&p] { emit p.form3->Mail2->linkActivated("mailto:lumatone95@example.org"); },
         QUrl("mailto:lumatone95@example.org"), "lumatone95@example.org"},
    };
    for (const auto& link : links) {
        // Two rows have the same address. Without clearing the boxes and the clipboard, the second
        // could pass on what the first one left.
        p.boxes.clear();
        QGuiApplication::clipboard()->clear();
        link.click();
        QCOMPARE(p.boxes.messages(), QStringList({palette::NoHandlerMessage(link.url)}));
        QVERIFY(p.boxes.messages()[0].contains(link.url.toDisplayString()));
        QCOMPARE(QGuiApplication::clipboard()->text(), link.copied);
    }
    QVERIFY(p.recorder.opened.empty());
    // A desktop with a program that still fails to start it says the same.
    p.desktopHandlesLinks = true;
    // The handler exists this time but the start itself fails; the user gets the same message in
    // both cases.
    p.recorder.fail = true;
    p.boxes.clear();
    p.form1->Button5->click();
    QCOMPARE(p.boxes.messages(), QStringList({palette::NoHandlerMessage(links[0].url)}));
}

namespace {
// Whether the heading is in the help's view. Sections near the end cannot come to the top.
bool headingShown(const palette::HelpWindow* help, const QString& heading) {
    const QTextDocument* document = help->HelpText->document();
    // The contents at the top name the sections too: any line of that text will do.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (b.text().trimmed() == heading &&
            help->HelpText->viewport()->rect().contains(help->HelpText->cursorRect(QTextCursor(b))))
            return true;
    return false;
}
} // namespace

// The help is read in a window of the program, at the section of the control's context; no
// browser, no xdg-open, nothing handed to the desktop.
void FormsTest::helpOpensTheDocumentAtTheContext() {
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // With an empty folder as the whole PATH, no browser and no xdg-open can be found by name, so
    // a help that relied on one would not appear.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    // A guard is used because a failed check returns from the middle of the function, and the
    // tests after it need the PATH back.
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    Program p;
    p.configure();
    p.services().helpFile = QStringLiteral(LUMATONE_HELP_FILE);
    p.start();
    palette::TForm1& f = *p.form1;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    f.BitBtn2->click();
    auto* help = f.findChild<palette::HelpWindow*>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QString("Lumatone95 Help"));
    QCOMPARE(help->HelpText->source(), QUrl::fromLocalFile(p.services().helpFile));
    // Help from the button carries no section, so the document opens at its top, with a later
    // section such as Gamma out of sight.
    QCOMPARE(help->HelpText->verticalScrollBar()->value(), 0);
    QVERIFY(headingShown(help, "Lumatone95 Help"));
    QVERIFY(!headingShown(help, "Gamma"));

    const struct {
        QWidget* control;
        const char* anchor;
        const char* heading;
    } contexts[] = {
        {f.TrackBar2, "ctx280", "Gamma"},
        {f.Button3, "ctx10", "The main window"},
        {f.fullb, "ctx310", "Fullbrights"},
        {f.gameItems[1], "ctx270", "Game selection"},
    };
    // The help window may have taken the activation, so the main window is activated anew before
    // each F1; without the focus the control would not get the key.
    for (const auto& c : contexts) {
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        c.control->setFocus();
        QTRY_VERIFY2(c.control->hasFocus(), c.anchor);
        QTest::keyClick(c.control, Qt::Key_F1);
        QCOMPARE(help->HelpText->source().fragment(), QString(c.anchor));
        QVERIFY2(headingShown(help, c.heading), c.heading);
    }
    // There is one help window, whoever asks.
    QCOMPARE(f.findChildren<palette::HelpWindow*>().size(), 1);

    // Its own links move inside it; Back returns.
    emit help->HelpText->anchorClicked(QUrl("#ctx370"));
    QVERIFY(headingShown(help, "Modify Quake2 'ref_gl.dll'"));
    QVERIFY(!headingShown(help, "The main window"));
    help->BackButton->click();
    QCOMPARE(help->HelpText->source().fragment(), QString("ctx270"));

    // From the setup dialog the help comes above it, so that a modal dialog does not block it.
    palette::TForm2& s = *p.form2;
    s.show();
    QVERIFY(QTest::qWaitForWindowActive(&s));
    s.CheckBox2->setFocus();
    QTRY_VERIFY(s.CheckBox2->hasFocus());
    QTest::keyClick(s.CheckBox2, Qt::Key_F1);
    // The help window gets the dialog as its new parent, because a modal dialog blocks windows
    // that are not its own children.
    QCOMPARE(help->parentWidget(), &s);
    QVERIFY(help->isVisible());
    QVERIFY(headingShown(help, "Show Lumatone for DOS results"));
    s.hide();
    QVERIFY(p.recorder.opened.empty());

    // Addresses elsewhere go to the desktop.
    emit help->HelpText->anchorClicked(QUrl("https://lumatone.test/"));
    QCOMPARE(p.recorder.opened, std::vector<QUrl>({QUrl("https://lumatone.test/")}));

    // A help file that is missing is said to be.
    p.services().helpFile = QDir(p.startDir.path()).filePath("missing.html");
    f.BitBtn2->click();
    QCOMPARE(p.boxes.messages().size(), 1);
    QVERIFY(p.boxes.messages()[0].contains("missing.html"));
}

void FormsTest::helpDocumentHasAnAnchorPerContext() {
    QFile help(QStringLiteral(LUMATONE_HELP_FILE));
    QVERIFY2(help.open(QIODevice::ReadOnly), LUMATONE_HELP_FILE);
    const QByteArray html = help.readAll();
    // The closing quote belongs to the text searched for, so "ctx10" cannot be found in a longer
    // number. A new help context in the forms has to be added to this list as well.
    for (int context : {10, 230, 240, 270, 280, 290, 300, 310, 320, 330, 350, 360, 370})
        QVERIFY2(html.contains(QString("id=\"ctx%1\"").arg(context).toLatin1()),
                 qPrintable(QString::number(context)));
}

// Every caption fits its control, the preset list its 30 characters, the about box's lines
// stand apart, and a box with a short text is still wide enough for its title: at the scale
// the test runs with (QT_SCALE_FACTOR=2 runs it at 200%).
void FormsTest::nothingIsCut() {
    Program p;
    p.configure();
    const QString thirty = "Dark Cathedral, Episode 4 Map!";
    QCOMPARE(thirty.size(), 30);
    // The comma would end the description, so it is removed and an X put in its place at the end,
    // which brings the length back to 30 characters, the most the list shows.
    Program::store().writeString("Quake", "Preset1", QString(thirty).remove(',') + "X,2,0.8,2,1,1");
    p.start();
    palette::TForm1& f = *p.form1;
    f.selectGame(0);
    if (!f.advancedView()) f.SpeedButton2->click();
    // Asks the style for the part of the combo box where the text is drawn. The width of the whole
    // control would include the frame and the arrow.
    QStyleOptionComboBox option;
    option.initFrom(f.ComboBox1);
    const QRect field = f.ComboBox1->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, f.ComboBox1);
    QVERIFY2(field.width() >=
                 f.ComboBox1->fontMetrics().horizontalAdvance(f.ComboBox1->itemText(0)),
             qPrintable(QString::number(field.width())));

    for (QWidget* w : {static_cast<QWidget*>(&f), static_cast<QWidget*>(p.form2),
                       static_cast<QWidget*>(p.form3), static_cast<QWidget*>(p.form4)}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // findChildren also goes into the dialogs, which belong to the main window; their
            // controls are checked when it is their own window's turn, after it has been shown.
            if (b->window() != w || b->text().isEmpty()) continue;
            // The "&" is drawn as an underline and takes no width, so it is left out before
            // measuring.
            const QString caption = QString(b->text()).remove('&');
            QVERIFY2(b->fontMetrics().horizontalAdvance(caption) < b->width(),
                     qPrintable(w->objectName() + "/" + b->objectName()));
        }
        for (const QLabel* l : w->findChildren<QLabel*>()) {
            // Rich text is skipped because its markup would be measured as if it were shown.
            if (l->window() != w || l->text().isEmpty() || l->textFormat() == Qt::RichText)
                continue;
            for (const QString& line : l->text().split('\n'))
                QVERIFY2(l->fontMetrics().horizontalAdvance(line) <= l->width(),
                         qPrintable(w->objectName() + "/" + l->objectName()));
            // One line break means two lines, hence the 1 added to the count. Two pixels of
            // overlap are allowed.
            QVERIFY2(l->fontMetrics().lineSpacing() * (l->text().count('\n') + 1) <=
                         l->height() + 2,
                     qPrintable(w->objectName() + "/" + l->objectName()));
        }
        // No title is shortened either.
        QVERIFY2(w->width() >= palette::TitleWidth(w->windowTitle(), w) ||
                     w == static_cast<QWidget*>(p.form3),
                 qPrintable(w->objectName()));
        w->hide();
    }
    QVERIFY(p.form3->OKButton->y() >= p.form3->Mail2->geometry().bottom() + 6);

    // A real box with a short text, as the program shows "Done!".
    platform::QtBoxes real(&f);
    int boxWidth = 0;
    // message() returns only when its box is closed, so the measuring is queued beforehand and
    // runs in the box's own event loop. It waits for the box to become the active modal widget,
    // takes its width and closes it.
    QTimer::singleShot(0, [&boxWidth] {
        QWidget* box = nullptr;
        QTRY_VERIFY((box = QApplication::activeModalWidget()));
        boxWidth = box->width();
        qobject_cast<QDialog*>(box)->done(0);
    });
    real.message("Done!");
    QVERIFY2(boxWidth >= palette::TitleWidth(QApplication::applicationName(), &f),
             qPrintable(QString::number(boxWidth)));
}

// Saves pictures of every window when LUMATONE_SCREENSHOTS names a folder, for a person to
// look at; without it there is nothing to look at and the test skips.
void FormsTest::screenshots() {
    const QString folder = qEnvironmentVariable("LUMATONE_SCREENSHOTS");
    if (folder.isEmpty()) QSKIP("LUMATONE_SCREENSHOTS is not set");
    QVERIFY(QDir().mkpath(folder));
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    s.writeString("", "Last game", "1");
    s.writeString("", "Advanced", "1");
    s.writeString("Quake2", "Preset1", "Bright evening,3,0.6,2.5,3,1");
    s.writeString("Mods", "Item1", "ctf");
    s.sync();
    const QString gameFolder = p.folderOf(p.game("Quake2", "quake2"));
    // These folders give the mod chooser something to list in its picture.
    for (const char* sub : {"baseq2", "ctf", "rogue", "xatrix"})
        QDir().mkpath(gameFolder + sub);
    p.start();
    palette::TForm1& f = *p.form1;
    // Index and handler together load the preset, so the picture shows its values and not just its
    // name.
    f.ComboBox1->setCurrentIndex(0);
    f.ComboBox1Change();
    f.ComboBox2->setCurrentIndex(1);
    f.show();
    // A window that has not been exposed yet may not have its final layout when it is grabbed.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.grab().save(folder + "/main-advanced.png"));
    f.SpeedButton2->click();
    QVERIFY(f.grab().save(folder + "/main-compact.png"));
    for (QWidget* w : {static_cast<QWidget*>(p.form2), static_cast<QWidget*>(p.form3)}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    QVERIFY(p.form2->grab().save(folder + "/setup.png"));
    QVERIFY(p.form3->grab().save(folder + "/about.png"));
    // The chooser is opened here without the Browse button, so it has to be given its starting
    // folder by hand.
    p.form4->start(gameFolder);
    p.form4->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.form4));
    QVERIFY(p.form4->grab().save(folder + "/modchooser.png"));
}

// Provides main() with the application object that the widgets need. The class is declared in a
// .cpp file, so the moc output has to be included at the end; without it the meta-object code that
// Q_OBJECT asks for would be missing and the program would not link.
QTEST_MAIN(FormsTest)
#include "forms_test.moc"
