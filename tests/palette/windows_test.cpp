// SPDX-License-Identifier: GPL-3.0-or-later
// Tests of Lumatone95's windows, through the real ones on the offscreen platform: start and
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

using palette_test::control;
using palette_test::MainControls;
using palette_test::Program;
using palette_test::SetupControls;

namespace {
// The game's arguments for a mod: one command tail on Windows, which passes it to the game as
// it stands; separate words elsewhere.
QStringList SetGame(const QString& mod) {
#ifdef Q_OS_WIN
    // The whole tail is one list element with spaces inside it: for "ctf" the list is {"+set game
    // ctf"}, size 1. Comparing with QCOMPARE against what the recorder saw therefore also checks
    // how the text was split, which the log line "Command: ... +set game ctf" cannot show.
    return {"+set game " + mod};
#else
    // Three elements, so a mod name with spaces or quotes stays a single argument of its own and
    // needs no quoting.
    return {"+set", "game", mod};
#endif
}

// Compared whole, so the single carriage returns inside the text count as much as the words.
// Changing a line break in the program's message fails gameWithoutPathStartsNothing.
const QString kNotAvailableHexen2 = QStringLiteral(
    "Game not available.\rIf you do have Hexen2 installed, please specify its\rpath in the setup "
    "form.");

// A box the user cancels.
const std::optional<QString> kCancelled;

// Reads a preset straight from the store and not from the list on the screen, so a test sees what
// was really written. Slots count from 1 (slot 1 is the key "Preset1"), while positions in the
// preset list count from 0. A slot that is not there reads as "<missing>".
QString slotText(const char* section, int slot) {
    return Program::read(section, qPrintable(palette::SlotName(slot)));
}

// Takes the entries only. What is typed in the edit of an editable box is not among them until it
// has been added, and the tests of the mod box rely on that difference.
QStringList listed(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Picks the preset list's entry as the user does.
void pickPreset(const MainControls& f, int position) {
    // setCurrentIndex() alone does not send activated(), which Qt keeps for a choice made by the
    // user. The program loads a preset on activated(), so both steps are needed here; tests that
    // want an entry selected but not loaded call setCurrentIndex() by itself.
    f.presetList->setCurrentIndex(position);
    emit f.presetList->activated(position);
}

// Moves the focus out of an edit, as Tab does.
void leave(QLineEdit* edit) {
    // The event is delivered before sendEvent() returns, so a warning is already recorded on the
    // next line of the test. The window need not be shown and the edit need not have had the
    // focus.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

// The file chooser a browse button opens, cancelled.
platform::FileChoice chooserOf(Program& p, QPushButton* browse) {
    // The answer has to be queued before the click, because the click opens the box and comes back
    // only after it was answered. The box just shown is then the last one recorded, and its choice
    // is returned as a copy that outlives a later clear() of the boxes.
    p.boxes.answerFile(kCancelled);
    browse->click();
    return p.boxes.shown().back().choice;
}

// Looks the text view up by its object name, so renaming "helpText" breaks each test that reads
// the help.
QTextBrowser* helpText(const palette::HelpWindow* help) {
    return control<QTextBrowser>(*help, "helpText");
}

// Types a preset description into the New box and presses OK.
void newPreset(Program& p, const QString& description) {
    // The answer goes first: click() runs the whole handler, question included, before it returns.
    // Selected values come from whatever the sliders and labels show at that moment.
    p.boxes.answerInput(description);
    p.main.newPresetButton->click();
}

} // namespace

// QtTest runs each private slot as a test of its own. A test builds a Program, calls configure()
// for an installation that is already set up or leaves that out for a first run, writes further
// values to the store, and only then calls start(), which reads them. Boxes, modal dialogs and
// started programs are recorded by the Program instead of reaching the user, and answers are
// queued ahead of the click that needs them. Program::store() and Program::read() are static, so
// they need no instance.
class WindowsTest : public QObject {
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

// The object names are an interface: the control<T>() lookups of these tests depend on them. The
// name is passed to QVERIFY2 as the message, so a failure says which control is absent.
void WindowsTest::everyControlCarriesItsName() {
    Program p;
    p.configure();
    p.start();
    const char* main[] = {
        "buttonBar",         "setupButton",      "defaultButton",    "viewButton",
        "helpButton",        "aboutButton",      "exitButton",       "bodyPanel",
        "webPageButton",     "gameGroup",        "gameButton0",      "gameButton1",
        "gameButton2",       "settingsGroup",    "intensityCaption", "intensitySlider",
        "intensityValue",    "gammaCaption",     "gammaSlider",      "gammaValue",
        "saturationCaption", "saturationSlider", "saturationValue",  "fullbrightsBox",
        "modulateCaption",   "modulateSlider",   "modulateValue",    "presetGroup",
        "presetList",        "newPresetButton",  "savePresetButton", "deletePresetButton",
        "modGroup",          "modBox",           "addModButton",     "browseModButton",
        "startWithModBox",   "lumatoneLabel",    "applyButton",      "launchButton"};
    for (const char* name : main)
        QVERIFY2(p.main.window->findChild<QWidget*>(name), name);
    const char* setup[] = {"pathsGroup",         "quakePathLabel",  "quakePathEdit",
                           "quakeBrowseButton",  "quake2PathLabel", "quake2PathEdit",
                           "quake2BrowseButton", "hexen2PathLabel", "hexen2PathEdit",
                           "hexen2BrowseButton", "toolPathLabel",   "toolPathEdit",
                           "toolBrowseButton",   "refGlBox",        "showResultsBox",
                           "okButton",           "cancelButton"};
    for (const char* name : setup)
        QVERIFY2(p.setup.window->findChild<QWidget*>(name), name);
    const char* about[] = {"webPageButton",  "productNameLabel", "versionLabel",
                           "testedLabel",    "creditsLabel",     "noticeLabel",
                           "firstMailLabel", "secondMailLabel",  "okButton"};
    for (const char* name : about)
        QVERIFY2(p.about.window->findChild<QWidget*>(name), name);
    // Looked up with their own classes and not as QWidget, since the tests call openRow() and
    // click() on them.
    QVERIFY(p.modFolder.window->findChild<palette::DirectoryList*>("folderList"));
    QVERIFY(p.modFolder.window->findChild<QPushButton*>("cancelButton"));
    QCOMPARE(p.main.window->objectName(), QString("MainWindow"));
    QCOMPARE(p.setup.window->objectName(), QString("SetupDialog"));
    QCOMPARE(p.about.window->objectName(), QString("AboutDialog"));
    QCOMPARE(p.modFolder.window->objectName(), QString("ModFolderDialog"));
    // The dialogs belong to the main window, in the order they were made.
    const QList<QDialog*> dialogs =
        p.main.window->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
    // The size is checked before the list is indexed, because QCOMPARE leaves the test on a
    // mismatch. Three is right only while no help has been asked for: the help window is a dialog
    // too, and becomes a child of the main window when it is first opened.
    QCOMPARE(dialogs.size(), 3);
    QCOMPARE(dialogs[0]->objectName(), QString("SetupDialog"));
    QCOMPARE(dialogs[1]->objectName(), QString("AboutDialog"));
    QCOMPARE(dialogs[2]->objectName(), QString("ModFolderDialog"));
}

// Compares texts, hints, ranges and sizes with the literal design values. Odd spellings and the
// blanks around group titles are part of what is compared, so tidying a caption in the program
// fails here.
void WindowsTest::captionsHintsAndAccessKeys() {
    Program p;
    p.configure();
    p.start();
    const MainControls& f = p.main;
    QCOMPARE(f.window->windowTitle(), QString("Lumatone95"));
    // text() returns the caption with its "&", so one comparison covers both the words and the
    // access key. "&Add" and "A&bout" show why the mark moves: A is taken, so About answers to B.
    // The view button is left out because its caption depends on the view;
    // viewToggleRestoresTheLayoutExactly checks it.
    const struct {
        QAbstractButton* button;
        const char* text;
    } buttons[] = {{f.setupButton, "&Setup"},
                   {f.defaultButton, "&Default"},
                   {f.helpButton, "&Help"},
                   {f.aboutButton, "A&bout"},
                   {f.exitButton, "E&xit"},
                   {f.newPresetButton, "&New"},
                   {f.savePresetButton, "Sa&ve"},
                   {f.deletePresetButton, "De&lete"},
                   {f.addModButton, "&Add"},
                   {f.browseModButton, "B&rowse..."},
                   {f.applyButton, "Apply new settings only"},
                   {f.launchButton, "Save settings and launch game"},
                   {f.fullbrightsBox, "Modify fullbrights"},
                   {f.startWithModBox, "Start up with this mod"}};
    for (const auto& b : buttons)
        QCOMPARE(b.button->text(), QString(b.text));
    QCOMPARE(f.gameGroup->title(), QString(" Game selection: "));
    QCOMPARE(f.settingsGroup->title(), QString(" Settings: "));
    QCOMPARE(f.presetGroup->title(), QString(" Preset settings: "));
    QCOMPARE(f.modGroup->title(), QString(" 'MOD'ification: "));
    QCOMPARE(f.gameButtons[0]->text(), QString("Quake"));
    QCOMPARE(f.gameButtons[1]->text(), QString("Quake II"));
    QCOMPARE(f.gameButtons[2]->text(), QString("Hexen II"));
    QCOMPARE(f.modulateCaption->text(), QString("GL_ Modulate:"));
    QCOMPARE(f.lumatoneLabel->text(), QString("Lumatone"));
    QVERIFY(f.lumatoneLabel->font().bold());
    // Shown hints are tool tips; the others are kept where nothing shows them.
    QCOMPARE(f.webPageButton->toolTip(), QString("Visit Lumatone Web Page"));
    QCOMPARE(f.applyButton->toolTip(), QString("Apply changes but don't start the game"));
    QCOMPARE(f.launchButton->toolTip(), QString("Test the selected game with the new settings"));
    QCOMPARE(f.modulateCaption->statusTip(), QString("Luminesence"));
    QVERIFY(f.modulateCaption->toolTip().isEmpty());
    QCOMPARE(f.gameGroup->statusTip(), QString("Select game to change settings to"));
    QCOMPARE(f.deletePresetButton->statusTip(), QString("Delete selected setting from list"));
    // Sliders: ranges and ticks.
    const struct {
        QSlider* slider;
        int max;
        int tick;
    } sliders[] = {{f.intensitySlider, 100, 10},
                   {f.gammaSlider, 10, 1},
                   {f.modulateSlider, 100, 10},
                   {f.saturationSlider, 4, 1}};
    // The sliders hold whole numbers from 1 up. For intensity, gamma and GL modulate they count
    // tenths, so 35 stands for 3.5 and the lowest value is 0.1; for saturation the positions 1 to
    // 4 pick one of four words. A changed range would change what a stored value can be shown as.
    for (const auto& s : sliders) {
        QCOMPARE(s.slider->minimum(), 1);
        QCOMPARE(s.slider->maximum(), s.max);
        QCOMPARE(s.slider->tickInterval(), s.tick);
        QCOMPARE(s.slider->tickPosition(), QSlider::TicksBelow);
        QCOMPARE(s.slider->orientation(), Qt::Horizontal);
    }
    QVERIFY(!f.presetList->isEditable());
    QVERIFY(f.modBox->isEditable());
    QCOMPARE(f.modBox->width(), 145);
    QCOMPARE(f.applyButton->width(), 169);
    QCOMPARE(f.launchButton->width(), 169);
    QCOMPARE(f.viewButton->width(), 85);
    QCOMPARE(f.webPageButton->size(), QSize(59, 59));
    QCOMPARE(f.settingsGroup->geometry(), QRect(112, 48, 361, 185));
    QCOMPARE(f.presetGroup->geometry(), QRect(8, 240, 465, 57));
    QCOMPARE(f.modGroup->geometry(), QRect(8, 264, 465, 49));
    // Geometry is relative to the parent, so the 264 of this group counts from the top of
    // bodyPanel and not from the top of the window. The check of the parent fixes what that number
    // means.
    QCOMPARE(f.modGroup->parentWidget(), f.bodyPanel);
    QCOMPARE(f.gameGroup->pos(), QPoint(8, 120));
    // The help context is the number behind F1: 10 leads to the anchor "ctx10" of the help
    // document. helpDocumentHasAnAnchorPerContext checks the other end, so a new context needs an
    // entry there as well.
    QCOMPARE(palette::HelpContextOf(f.modulateSlider), 350);
    QCOMPARE(palette::HelpContextOf(f.saturationValue), 320);
    QCOMPARE(palette::HelpContextOf(f.applyButton), 10);

    const SetupControls& s = p.setup;
    QCOMPARE(s.window->windowTitle(), QString("Lumatone95 Configuration"));
#ifdef Q_OS_WIN
    QCOMPARE(s.window->size(), QSize(473, 217));
#else
    // Taller by the note of what was found; the rest keeps the designed layout below it.
    QCOMPARE(s.window->width(), 473);
    // The note moves the lower controls down, so absolute positions would depend on it. What is
    // checked is the distance of Ok from the lower edge, which has to stay 8 pixels whatever
    // height the window takes.
    QCOMPARE(s.okButton->y() + s.okButton->height() + 8, s.window->height());
    QVERIFY(s.foundNote->geometry().bottom() < s.refGlBox->y());
#endif
    QCOMPARE(s.quakeBrowseButton->text(), QString("&Browse..."));
    QCOMPARE(s.quake2BrowseButton->text(), QString("B&rowse..."));
    QCOMPARE(s.hexen2BrowseButton->text(), QString("Bro&wse..."));
    QCOMPARE(s.toolBrowseButton->text(), QString("Brow&se..."));
    QCOMPARE(s.okButton->text(), QString("&Ok"));
    QVERIFY(s.okButton->isDefault());
    QCOMPARE(s.cancelButton->text(), QString("&Cancel"));
    QCOMPARE(s.toolPathLabel->text(), QString("Lumatone for DOS:"));
    QCOMPARE(s.quakePathEdit->width(), 273);
    QCOMPARE(s.toolPathEdit->width(), 225);
    QCOMPARE(s.refGlBox->text(), QString("Modify Quake2 'ref_gl.dll' (highly recommended)"));
    QCOMPARE(s.showResultsBox->text(), QString("Show Lumatone for DOS results"));
    // Each call clicks the button and cancels the chooser, so only the request is looked at:
    // caption, filter and suffix. Both results are copies, so the second call does not disturb the
    // first.
    const platform::FileChoice toolChooser = chooserOf(p, s.toolBrowseButton);
    const platform::FileChoice quake2Chooser = chooserOf(p, s.quake2BrowseButton);
    QCOMPARE(toolChooser.caption, QString("Select Lumatone for DOS path"));
#ifdef Q_OS_WIN
    // The program describes filters as pairs of name and pattern parted by bars. The other branch
    // compares the text after QtFilter() has turned it into Qt's form, with ";;" between the
    // entries, because there the order of the entries is the point.
    QCOMPARE(quake2Chooser.filter, QString("Executables|*.exe|All Files|*.*"));
    QCOMPARE(quake2Chooser.defaultSuffix, QString("exe"));
#else
    // Programs here have no ".exe": every file is offered first, and no suffix is added.
    QCOMPARE(platform::QtFilter(quake2Chooser.filter),
             QString("All files (*);;Executables (*.exe)"));
    QCOMPARE(quake2Chooser.defaultSuffix, QString());
#endif
    QCOMPARE(palette::HelpContextOf(s.quake2PathEdit), 240);
    QCOMPARE(palette::HelpContextOf(s.showResultsBox), 360);
    QCOMPARE(palette::HelpContextOf(s.refGlBox), 370);

    QCOMPARE(p.about.window->windowTitle(), QString("About Lumatone95"));
    QCOMPARE(p.about.okButton->text(), QString("&Ok"));
    QCOMPARE(p.about.versionLabel->text(), QString("Version 1.1"));
    QCOMPARE(p.about.testedLabel->text(), QString("Tested on Quake2 version 3.17"));
    QCOMPARE(p.about.webPageButton->toolTip(), QString("Visit Lumatone Web Page"));
    QCOMPARE(p.modFolder.window->windowTitle(), QString("Select mod dir"));
    QCOMPARE(p.modFolder.cancelButton->text(), QString("&Cancel"));
    QCOMPARE(p.modFolder.folderList->size(), QSize(145, 193));
    // With no close button in the title, the chooser is left by opening a directory or by Cancel,
    // the two ways the mod chooser tests take.
    QVERIFY(!(p.modFolder.window->windowFlags() & Qt::WindowCloseButtonHint));
}

namespace {
// The letter after a single "&" of a caption, lower case; none for a caption without one.
std::optional<QChar> accessKey(const QString& caption) {
    // The loop stops one short of the end, so a lone "&" at the end is no key. A doubled "&"
    // stands for the sign itself and both are skipped: in "R&&D &X" the pair at 1 and 2 is passed
    // over and the "&" at 5 gives 'x'. "A&bout" gives 'b' at once.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&')) continue;
        if (caption[i + 1] != QLatin1Char('&')) return caption[i + 1].toLower();
        ++i;
    }
    return std::nullopt;
}

// Every control of the window with an access key, by its key; a key taken twice is named.
QString sharedAccessKeys(const QWidget* window) {
    // The first control to use a key stays its owner, and each later one is reported against it.
    // Three controls on 'a' give two entries, both naming the first. With nothing shared the
    // result is empty, which is what the test compares with.
    QMap<QChar, QString> owners;
    QStringList shared;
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
    // Qt treats "&" in a label as an access key only when the label has a buddy to pass the focus
    // to. Labels without one are left out, as their "&" takes no key.
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->window() == window && l->buddy()) take(l->text(), l);
    return shared.join("; ");
}
} // namespace

void WindowsTest::noTwoControlsOfAWindowShareAnAccessKey() {
    Program p;
    p.configure();
    // Without a help file the Help button gives only a message and no window, and the search for
    // the help window further down would find nothing.
    p.services().helpFile = QStringLiteral(LUMATONE_HELP_FILE);
    p.start();
    QCOMPARE(sharedAccessKeys(p.main.window), QString());
    // The view button's caption changes with the view.
    p.main.viewButton->click();
    QCOMPARE(sharedAccessKeys(p.main.window), QString());
    p.main.helpButton->click();
    // The help window exists from the first request on, so it can be looked up only after the
    // click. It is then checked like the other windows.
    auto* help = p.main.window->findChild<palette::HelpWindow*>();
    QVERIFY(help);
    for (const QWidget* w : std::initializer_list<const QWidget*>{p.setup.window, p.about.window,
                                                                  p.modFolder.window, help})
        QVERIFY2(sharedAccessKeys(w).isEmpty(),
                 qPrintable(w->objectName() + ": " + sharedAccessKeys(w)));
    // Each window's keys are really there: the check above has something to compare.
    QCOMPARE(accessKey(p.setup.hexen2BrowseButton->text()), std::optional<QChar>('w'));
}

// Alt and a button's letter does what a click on the button does, in the advanced view where
// every button shows.
void WindowsTest::everyAltKeyOfTheMainWindowDoesWhatItsButtonSays() {
    Program p;
    p.configure();
    platform::IniStore store = Program::store();
    store.writeString("", "Advanced", "1");
    store.writeString("", "Last game", "1");
    // The store object here lives on past start(), so its values are synced explicitly before the
    // program reads them. Where a test writes through a temporary Program::store(), the object
    // ends with its statement.
    store.sync();
    p.services().helpFile = QStringLiteral(LUMATONE_HELP_FILE);
    p.start();
    const MainControls& f = p.main;
    QVERIFY(f.window->advancedView());
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    // Matches the kind of box as well as its text, so a message does not pass for a question. Only
    // the start of the text is compared, because the default question goes on with the name of the
    // game.
    auto shown = [&p](platform::ScriptedBoxes::Kind kind, const QString& text) {
        for (const platform::ScriptedBoxes::Shown& s : p.boxes.shown())
            if (s.kind == kind && s.text.startsWith(text)) return true;
        return false;
    };
    using Kind = platform::ScriptedBoxes::Kind;
    // Each row has a key and a condition that comes true only if the right button acted. With no
    // preset selected, Save and Delete answer with their "no slot" messages, which is enough to
    // tell them apart. The lists of modal dialogs are compared whole, so a second dialog opened by
    // the same key would fail too.
    const struct {
        Qt::Key key;
        const char* button;
        std::function<bool()> acted;
    } keys[] = {
        {Qt::Key_S, "Setup", [&] { return p.modal == QStringList({"SetupDialog"}); }},
        {Qt::Key_D, "Default",
         [&] { return shown(Kind::Question, "Are you sure you want to overwrite"); }},
        {Qt::Key_B, "About", [&] { return p.modal == QStringList({"AboutDialog"}); }},
        {Qt::Key_N, "New", [&] { return shown(Kind::Input, "Create new setting"); }},
        {Qt::Key_V, "Save", [&] { return shown(Kind::Message, palette::kNoSaveSlotMessage); }},
        {Qt::Key_L, "Delete", [&] { return shown(Kind::Message, palette::kNoDeleteSlotMessage); }},
        {Qt::Key_A, "Add", [&] { return f.window->modList().value(1) == "typed"; }},
        {Qt::Key_R, "Browse...", [&] { return p.modal == QStringList({"ModFolderDialog"}); }},
        {Qt::Key_H, "Help",
         [&] {
             auto* help = f.window->findChild<palette::HelpWindow*>();
             return help && help->isVisible();
         }},
        {Qt::Key_X, "Exit", [&] { return !f.window->isVisible(); }},
    };
    // The rows are run in order on one window, and Exit has to be last, because it hides the
    // window that the other keys need active. Boxes and dialogs are cleared each round so that
    // nothing left from an earlier key can satisfy a later condition.
    for (const auto& k : keys) {
        p.modal.clear();
        p.boxes.clear();
        // The help window that a key opened goes away again; the window system hears of it
        // before the main window is activated anew.
        if (auto* help = f.window->findChild<palette::HelpWindow*>()) help->close();
        QCoreApplication::processEvents();
        // Alt+A needs a name in the edit, since an empty one is not added. The new name is
        // inserted right after "<None>", which is why the condition for Add looks at entry 1.
        f.modBox->setEditText("typed");
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        // The window itself takes the focus, so each key is pressed from the same place and not
        // from a control that an earlier round left focused.
        f.window->setFocus();
        QTest::keyClick(f.window, k.key, Qt::AltModifier);
        // A button pressed by its key shows the press a moment before it acts.
        QTRY_VERIFY2(k.acted(), k.button);
    }
}

// Leaving out configure() is what makes this a first run. The test follows it in order: the
// message and the design values at start(), then the setup dialog, which waits until the window is
// activated.
void WindowsTest::firstRunShowsTheBoxTheCompactViewAndThenTheSetupDialog() {
    Program p;
#ifndef Q_OS_WIN
    // What the setup dialog proposes: the first engine of each game that can run.
    p.program("quakespasm", false);
    // Three Quake engines are put in place before start() looks for them. quakespasm cannot run
    // and darkplaces can, yet vkquake is expected, so the order of the search decides among those
    // that run.
    const QString vkquake = p.program("vkquake", true);
    p.program("darkplaces", true);
    // No engine is made for Quake II, so its edit has to stay empty. The file lumatone.exe can run
    // but is not proposed either: the tool's edit is expected empty below.
    const QString uhexen2 = p.program("uhexen2", true);
    p.program("lumatone.exe", true);
#endif
    p.start();
    QCOMPARE(p.boxes.messages(), QStringList({palette::kConfigNotFoundMessage}));
    const MainControls& f = p.main;
    QVERIFY(!f.window->advancedView());
    QCOMPARE(f.window->height(), palette::kCompactHeight);
    QCOMPARE(f.viewButton->text(), QString("Advanced"));
    // All three games get the same stored setting at the first start, although none is selected.
    // The controls do not show it yet: they stand at the lowest slider positions, with intensity
    // "1" and gamma "0.1" where the store says 2 and 0.8.
    for (const char* g : {"Quake", "Quake2", "Hexen2"})
        QCOMPARE(Program::read(g, "Last setting"), QString("2,0.8,2,1,1"));
    // The key "Setup" marks a finished configuration. It stays away until the setup dialog is
    // confirmed, so ending the program now leads to another first run.
    QCOMPARE(Program::read("", "Setup"), QString("<missing>"));
    QCOMPARE(f.window->selectedGame(), -1);
    QCOMPARE(f.presetList->count(), 0);
    QCOMPARE(f.modBox->count(), 0);
    QVERIFY(!f.startWithModBox->isChecked());
    QCOMPARE(f.intensityValue->text(), QString("1"));
    QCOMPARE(f.gammaValue->text(), QString("0.1"));
    QCOMPARE(f.modulateValue->text(), QString("1"));
    QCOMPARE(f.saturationValue->text(), QString("None"));
    QVERIFY(!f.fullbrightsBox->isChecked());
    QVERIFY(QFile::exists(p.logPath()));
    // The log is made at the start and is still empty; the first entry comes with the first
    // launch.
    QCOMPARE(p.log(), QByteArray());
#ifdef Q_OS_WIN
    // The setup dialog shows its design values.
    QCOMPARE(p.setup.quakePathEdit->text(), QString("C:\\Quake\\Quake.exe"));
    QCOMPARE(p.setup.quake2PathEdit->text(), QString("C:\\Quake2\\Quake2.exe"));
    QCOMPARE(p.setup.hexen2PathEdit->text(), QString("C:\\Hexen2\\Hexen2.exe"));
    QCOMPARE(p.setup.toolPathEdit->text(), QString("C:\\lumatone\\lumatone.exe"));
#else
    // A file that cannot run is passed over; a game without an engine stays empty.
    QCOMPARE(p.setup.quakePathEdit->text(), vkquake);
    QCOMPARE(p.setup.quake2PathEdit->text(), QString());
    QCOMPARE(p.setup.hexen2PathEdit->text(), uhexen2);
    QCOMPARE(p.setup.toolPathEdit->text(), QString());
#endif
    QVERIFY(p.setup.refGlBox->isChecked());
    QVERIFY(!p.setup.showResultsBox->isChecked());

    // Nothing modal before the window is shown: opening the dialog inside start() would put it
    // ahead of the window it belongs to.
    QVERIFY(p.modal.isEmpty());
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    QTRY_COMPARE(p.modal, QStringList({"SetupDialog"}));
    // Only the first activation opens it.
    f.window->hide();
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    // Runs whatever the second activation may have queued, so that a dialog opened twice would be
    // in the list before it is compared.
    QCoreApplication::processEvents();
    QCOMPARE(p.modal, QStringList({"SetupDialog"}));
}

// The other tests answer a modal dialog without running it. This one runs exec() itself, to show
// that the dialog really comes up as the active modal window and that Ok ends the loop.
void WindowsTest::firstRunSetupOpensForRealAtTheFirstActivation() {
    Program p;
    p.start();
    QString shown;
    // The real modal loop, closed from inside as a user would with Ok.
    p.onModal = [&shown](QDialog& d) {
        // Has to be queued before exec(), which does not return until the dialog closes. The timer
        // fires once the inner loop runs. If the dialog were not the active modal window, the
        // title would stay empty and the comparison below would fail.
        QTimer::singleShot(0, &d, [&d, &shown] {
            if (QApplication::activeModalWidget() == &d) shown = d.windowTitle();
            control<QPushButton>(d, "okButton")->click();
        });
        return d.exec();
    };
    p.main.window->show();
    QTRY_COMPARE(p.modal.size(), 1);
    QCOMPARE(shown, QString("Lumatone95 Configuration"));
    // Ok has stored the configuration, so the next start is a normal one.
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
void WindowsTest::firstRunFindsQuakeSpasmAndItsDataInTheHome() {
#ifdef Q_OS_WIN
    QSKIP("the games' data lies beside their programs");
#endif
    Program p;
    const QString quakespasm = p.program("quakespasm", true);
    p.program("darkplaces", true);
    // Ends in a slash on purpose: the names of the subfolders are appended directly, and the
    // tool's argument and the log's working folder are compared in this form.
    const QString data = QDir(p.homeDir.path()).filePath(".quakespasm/");
    // Both folders must exist before start() looks for the data. id1 is what the note reports as
    // the game's data, and ctf is the mod that is launched later.
    QVERIFY(QDir().mkpath(data + "id1") && QDir().mkpath(data + "ctf"));
    p.start();
    const SetupControls& s = p.setup;
    QCOMPARE(s.quakePathEdit->text(), quakespasm);
    // A line cut to the width shows whole in the tool tip.
    auto noteText = [&s] {
        return s.foundNote->toolTip().isEmpty() ? s.foundNote->text() : s.foundNote->toolTip();
    };
    // One line per game and one for the tool. The names under "Also installed" leave out the
    // program in the edit: with quakespasm named only darkplaces is left, with ironwail both of
    // them are listed.
    const QStringList note = noteText().split('\n');
    QCOMPARE(note.size(), 4);
    QCOMPARE(note[0], QString("Quake: its data (id1) is in ~/.quakespasm/. Also installed: "
                              "darkplaces."));
    QCOMPARE(note[1], QString("Quake II: no engine found (looked for yquake2 and quake2)."));
    QCOMPARE(note[3], QString("Lumatone for DOS: not found (looked for lumatone)."));
    // The note follows the edit.
    s.quakePathEdit->setText(p.program("ironwail", true));
    QVERIFY(noteText().startsWith("Quake: its data (id1) is in ~/.quakespasm/. Also installed: "
                                  "quakespasm and darkplaces.\n"));
    s.quakePathEdit->setText(QString());
    QVERIFY(noteText().startsWith(
        "Quake: no program named. Also installed: quakespasm and darkplaces.\n"));
    s.quakePathEdit->setText(quakespasm);
    s.toolPathEdit->setText(p.tool());
    // A tool that is named takes its "not found" line out of the note, which leaves the three
    // lines of the games.
    QCOMPARE(noteText().split('\n').size(), 3);
    // Ok stores the edited paths. The launch below depends on it, since it needs the path of Quake
    // and of the tool.
    s.okButton->click();

    const MainControls& f = p.main;
    f.gameButtons[0]->click();
    f.modBox->setEditText("ctf");
    f.addModButton->click();
    f.startWithModBox->setChecked(true);
    f.launchButton->click();
    QCOMPARE(p.recorder.started.size(), std::size_t(2));
    // The '#' is there because the tool's results are not shown. After the empty preset name in
    // brackets come 1 for Quake, a 1, modulate 0.1, intensity 1, gamma 0.1, saturation 1 and
    // fullbrights 0. The values are those the window showed before a game was picked: the click
    // stored them for Quake, then loaded them. The last part is the mod's folder in the data
    // folder, not beside the program.
    QCOMPARE(p.recorder.started[0].arguments,
             QStringList({" #[],1,1,0.1,1,0.1,1,0," + data + "ctf/"}));
    QCOMPARE(p.recorder.started[1].program, quakespasm);
    // The game runs in the folder of its data, although its program lies elsewhere.
    QCOMPARE(p.recorder.started[1].folder, data);
    QVERIFY(p.log().endsWith(("Working dir: " + data + "\n").toLocal8Bit()));
    p.onModal = [](QDialog& d) { return d.result(); };
    f.browseModButton->click();
    // directory() has no slash at its end, so one is added for the comparison.
    QCOMPARE(p.modFolder.folderList->directory() + "/", data);
}

void WindowsTest::firstRunStaysUntilTheSetupIsConfirmed() {
    Program p;
    // Types a path and cancels, as a user who changes his mind would. Returning Rejected takes the
    // place of the result exec() would have given.
    p.onModal = [](QDialog& d) {
        control<QLineEdit>(d, "quakePathEdit")->setText("/typed/quake");
        control<QPushButton>(d, "cancelButton")->click();
        return int(QDialog::Rejected);
    };
    p.start();
    p.main.window->show();
    QTRY_COMPARE(p.modal.size(), 1);
    QCOMPARE(Program::read("", "Setup"), QString("<missing>"));
    // During a first run Cancel keeps what was typed and stores nothing.
    QCOMPARE(p.setup.quakePathEdit->text(), QString("/typed/quake"));
    QCOMPARE(Program::read("Quake", "Path"), QString("<missing>"));
    // The next run finds no "Setup" key and starts over, with the same message and the dialog
    // pending.
    p.restart();
    QCOMPARE(p.boxes.messages(), QStringList({palette::kConfigNotFoundMessage}));
    QVERIFY(p.main.window->setupPending());
}

// With no game selected the controls still count as Quake's. Picking Hexen II first stores what
// they show, so Quake's 2,0.8,2,1,1 from the start is replaced by 1,0.1,1,1,0. Then the setting of
// Hexen II is loaded: intensity 2 puts the slider at 20. Hexen II has no GL modulate, so that
// value turns to 0.1 and its slider is disabled.
void WindowsTest::firstGamePickedInAFirstRunStoresTheDesignValues() {
    Program p;
    p.start();
    p.main.gameButtons[2]->click();
    QCOMPARE(Program::read("Quake", "Last setting"), QString("1,0.1,1,1,0"));
    QCOMPARE(p.main.intensityValue->text(), QString("2"));
    QCOMPARE(p.main.intensitySlider->value(), 20);
    QCOMPARE(p.main.modulateValue->text(), QString("0.1"));
    QVERIFY(!p.main.modulateSlider->isEnabled());
}

void WindowsTest::normalStartSelectsTheLastGame() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    s.writeString("", "Last game", "1");
    // The five fields are intensity, gamma, GL modulate, saturation and fullbrights. 3,0.5,2.5,4,0
    // puts the sliders at 30, 5 and 25, saturation at "Full" and clears the check box. Labels show
    // the stored texts as they are, so intensity reads "3" and not "3.0".
    s.writeString("Quake2", "Last setting", "3,0.5,2.5,4,0");
    s.writeString("", "Advanced", "1");
    s.sync();
    p.start();
    const MainControls& f = p.main;
    QVERIFY(p.boxes.messages().isEmpty());
    QCOMPARE(f.window->selectedGame(), 1);
    QCOMPARE(f.window->shownGame(), 1);
    QCOMPARE(f.intensitySlider->value(), 30);
    QCOMPARE(f.intensityValue->text(), QString("3"));
    QCOMPARE(f.gammaSlider->value(), 5);
    QCOMPARE(f.modulateSlider->value(), 25);
    QCOMPARE(f.modulateValue->text(), QString("2.5"));
    QCOMPARE(f.saturationValue->text(), QString("Full"));
    QVERIFY(!f.fullbrightsBox->isChecked());
    // GL modulate can be changed for Quake II. Slider, caption and value have to be enabled
    // together, and each is checked.
    QVERIFY(f.modulateSlider->isEnabled());
    QVERIFY(f.modulateCaption->isEnabled());
    QVERIFY(f.modulateValue->isEnabled());
    // The switch from Quake stored what Quake showed, GL modulate as 0.1.
    QCOMPARE(Program::read("Quake", "Last setting"), QString("2,0.8,0.1,1,1"));
    QVERIFY(f.window->advancedView());
    QCOMPARE(f.window->height(), palette::kAdvancedHeight);
    QVERIFY(f.startWithModBox->isChecked());
    QCOMPARE(listed(f.modBox), QStringList({"<None>"}));
    QVERIFY(!f.window->setupPending());
}

// Switching stores the game being left and then loads the new one. The other order would write the
// new game's values under the old name, so the test changes values in two games and goes back and
// forth.
void WindowsTest::gameSwitchStoresTheShownGameFirst() {
    Program p;
    p.configure();
    Program::store().writeString("Hexen2", "Last setting", "1,0.9,1.5,3,1");
    p.start();
    const MainControls& f = p.main;
    QCOMPARE(f.window->selectedGame(), 0);
    f.intensitySlider->setValue(35);
    f.saturationSlider->setValue(4);
    f.gameButtons[2]->click();
    // Intensity comes from the moved slider as 3.5, while gamma keeps its stored text 0.8. GL
    // modulate is written as 0.1 for a game that does not use it, and saturation is written as the
    // number 4, not as the word on the label.
    QCOMPARE(Program::read("Quake", "Last setting"), QString("3.5,0.8,0.1,4,1"));
    QCOMPARE(f.intensityValue->text(), QString("1"));
    QCOMPARE(f.saturationValue->text(), QString("Medium"));
    f.gammaSlider->setValue(4);
    f.gameButtons[0]->click();
    // The 1.5 stored before for GL modulate has become 0.1 here as well. Gamma 4 reads 0.4.
    QCOMPARE(Program::read("Hexen2", "Last setting"), QString("1,0.4,0.1,3,1"));
    QCOMPARE(f.intensitySlider->value(), 35);
    QCOMPARE(f.intensityValue->text(), QString("3.5"));
    QCOMPARE(f.saturationSlider->value(), 4);
    QCOMPARE(f.saturationValue->text(), QString("Full"));
    f.gameButtons[2]->click();
    QCOMPARE(f.gammaValue->text(), QString("0.4"));
}

// A label changes only when its slider moves, and a moved slider writes one decimal. Setting a
// slider to the value it already has sends no signal, so the test first steps away and then back:
// gamma stands at 8, goes to 9 and returns.
void WindowsTest::slidersSetTheirLabels() {
    Program p;
    p.configure();
    Program::store().writeString("", "Last game", "1");
    p.start();
    const MainControls& f = p.main;
    f.gammaSlider->setValue(9);
    f.gammaSlider->setValue(8);
    QCOMPARE(f.gammaValue->text(), QString("0.8"));
    // The slider is at 20 already with "2" as its label. One step up and back leaves the same
    // position but the text "2.0", and that text is what is stored at the end.
    QCOMPARE(f.intensitySlider->value(), 20);
    f.intensitySlider->setValue(21);
    f.intensitySlider->setValue(20);
    QCOMPARE(f.intensityValue->text(), QString("2.0"));
    f.modulateSlider->setValue(100);
    QCOMPARE(f.modulateValue->text(), QString("10.0"));
    const char* words[] = {"None", "Little", "Medium", "Full"};
    // Counts down because the slider stands at 1 after loading. From 4 to 1 each step is a change
    // and sets the label anew.
    for (int i = 4; i >= 1; --i) {
        f.saturationSlider->setValue(i);
        QCOMPARE(f.saturationValue->text(), QString(words[i - 1]));
    }
    f.fullbrightsBox->click();
    p.stop();
    // The stored texts are those of the labels: "2.0" and "10.0" were written by sliders that
    // moved. The click on the check box turned fullbrights from 1 to 0.
    QCOMPARE(Program::read("Quake2", "Last setting"), QString("2.0,0.8,10.0,1,0"));
}

// A value outside a slider's range or between its steps keeps its text, and only the slider gives
// way: 15 would need position 150 and stops at 100, and 0.85 becomes 8. Saving the label and not
// the slider is what keeps 15 and 0.85 alive through a run.
void WindowsTest::storedTextsPassThroughUnchanged() {
    Program p;
    p.configure();
    Program::store().writeString("Quake", "Last setting", "15,0.85,2,7,1");
    // No game is selected, yet the controls show Quake's values, so they can be compared before
    // the first click.
    Program::store().writeString("", "Last game", "-1");
    p.start();
    const MainControls& f = p.main;
    QCOMPARE(f.window->selectedGame(), -1);
    QCOMPARE(f.intensitySlider->value(), 100);
    QCOMPARE(f.intensityValue->text(), QString("15"));
    QCOMPARE(f.gammaSlider->value(), 8);
    QCOMPARE(f.gammaValue->text(), QString("0.85"));
    QCOMPARE(f.saturationSlider->value(), 4);
    QCOMPARE(f.saturationValue->text(), QString("Full"));
    f.gameButtons[0]->click();
    // Intensity and gamma come back unchanged from the labels. Saturation is kept by its slider,
    // so the stored 7 comes back as 4, and GL modulate becomes 0.1 for Quake.
    QCOMPARE(Program::read("Quake", "Last setting"), QString("15,0.85,0.1,4,1"));
}

void WindowsTest::defaultAsksWithHelpAndLoadsOnYes() {
    Program p;
    p.configure();
    p.start();
    const MainControls& f = p.main;
    const QString question =
        "Are you sure you want to overwrite current setting for Quake and load the default one?";
    p.services().helpFile = QStringLiteral(LUMATONE_HELP_FILE);
    // Help shows the help, which the question waits for; then it asks again.
    QString helpShown;
    qsizetype questionsBeforeHelp = 0;
    // Reads the help while it is open, since its place and the number of questions asked so far
    // are known only at that moment. One question at that point shows that the second was asked
    // after the help and not before it.
    p.onModal = [&](QDialog& d) {
        if (auto* help = qobject_cast<palette::HelpWindow*>(&d)) {
            helpShown = helpText(help)->source().fragment();
            questionsBeforeHelp = p.boxes.questions().size();
        }
        return int(QDialog::Rejected);
    };
    // Two answers for one click: the first question gets Help, the one asked again gets No. With
    // only the first queued, the second question would have no scripted answer.
    p.boxes.answerQuestion(platform::Answer::Help);
    p.boxes.answerQuestion(platform::Answer::No);
    f.defaultButton->click();
    QCOMPARE(p.boxes.questions(), QStringList({question, question}));
    QCOMPARE(p.modal, QStringList({"HelpWindow"}));
    QCOMPARE(helpShown, QString("ctx330"));
    QCOMPARE(questionsBeforeHelp, 1);
    QVERIFY(p.recorder.opened.empty());
    QCOMPARE(f.intensityValue->text(), QString("2"));

    p.boxes.answerQuestion(platform::Answer::Yes);
    f.defaultButton->click();
    // The defaults differ per game. Quake gets intensity 1, gamma 0.9, "Medium" and fullbrights,
    // with GL modulate fixed at 0.1; Quake II, further down, gets GL modulate 2 and "Little".
    QCOMPARE(f.intensitySlider->value(), 10);
    QCOMPARE(f.intensityValue->text(), QString("1"));
    QCOMPARE(f.gammaSlider->value(), 9);
    QCOMPARE(f.gammaValue->text(), QString("0.9"));
    QCOMPARE(f.saturationSlider->value(), 3);
    QCOMPARE(f.saturationValue->text(), QString("Medium"));
    QVERIFY(f.fullbrightsBox->isChecked());
    QCOMPARE(f.modulateSlider->value(), 1);
    QCOMPARE(f.modulateValue->text(), QString("0.1"));
    // Nothing is stored until the next switch or the exit.
    QCOMPARE(Program::read("Quake", "Last setting"), QString("2,0.8,0.1,1,1"));

    // The switch stores Quake's newly loaded defaults. The question for the next game uses the
    // name "Quake2", as in the store, and not the "Quake II" of the button.
    f.gameButtons[1]->click();
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.defaultButton->click();
    QCOMPARE(p.boxes.questions().last(),
             QString("Are you sure you want to overwrite current setting for Quake2 and load the "
                     "default one?"));
    QCOMPARE(f.modulateValue->text(), QString("2"));
    QCOMPARE(f.saturationValue->text(), QString("Little"));
}

void WindowsTest::newChecksTheDescription() {
    Program p;
    p.configure();
    p.start();
    const MainControls& f = p.main;
    newPreset(p, "Dark");
    // A slot holds the description and then the five fields of a setting. The comma parts them,
    // which is why a description with a comma is refused below.
    QCOMPARE(slotText("Quake", 1), QString("Dark,2,0.8,0.1,1,1"));
    p.boxes.clear();

    // Descriptions that differ only in case count as the same.
    newPreset(p, "dARK");
    QCOMPARE(p.boxes.messages(), QStringList({palette::kDuplicateMessage}));
    p.boxes.clear();
    newPreset(p, "two, commas, here");
    QCOMPARE(p.boxes.messages(), QStringList({palette::kCommaMessage}));
    p.boxes.clear();
    // An empty description is refused with the same message as a duplicate.
    newPreset(p, "");
    QCOMPARE(p.boxes.messages(), QStringList({palette::kDuplicateMessage}));
    p.boxes.clear();
    // Cancelling is no answer at all, unlike the empty text above: it brings no message.
    p.boxes.answerInput(kCancelled);
    f.newPresetButton->click();
    QVERIFY(p.boxes.messages().isEmpty());
    QCOMPARE(p.boxes.shown().back().text, QString("Create new setting\nEnter a description"));
    QCOMPARE(listed(f.presetList), QStringList({"Dark"}));
    // None of the refused or cancelled attempts has used up a slot.
    QCOMPARE(slotText("Quake", 2), QString("<missing>"));
}

void WindowsTest::newFillsTheNextSlotAndSelectsIt() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    s.writeString("Quake2", "Preset1", "One,1,0.1,1,1,0");
    s.writeString("Quake2", "Preset2", "Two,2,0.2,2,2,0");
    s.writeString("Quake2", "Preset3", "Three,3,0.3,3,3,0");
    s.writeString("", "Last game", "1");
    s.sync();
    p.start();
    const MainControls& f = p.main;
    QCOMPARE(listed(f.presetList), QStringList({"One", "Two", "Three"}));
    // Loading a game's presets selects none of them, so Save and Delete have nothing to act on
    // until the user picks one.
    QCOMPARE(f.presetList->currentIndex(), -1);
    f.intensitySlider->setValue(45);
    newPreset(p, "Four");
    // The fourth slot takes the values on the screen: slider 45 gives 4.5, and the rest are Quake
    // II's stored texts.
    QCOMPARE(slotText("Quake2", 4), QString("Four,4.5,0.8,2,1,1"));
    QCOMPARE(f.presetList->currentIndex(), 3);
    QCOMPARE(f.presetList->currentText(), QString("Four"));
    // Selecting it did not load it.
    QCOMPARE(f.intensityValue->text(), QString("4.5"));

    const QString long35 = "Thirty-five characters of a name..!";
    QCOMPARE(long35.size(), 35);
    // The store keeps all 35 characters, while the list shows only the first 30. Code that takes a
    // name back from the list would lose the end of it.
    newPreset(p, long35);
    QCOMPARE(slotText("Quake2", 5), long35 + ",4.5,0.8,2,1,1");
    // Going to another game and back fills the list again from the store, so the shortened entry
    // comes from loading and not from what was just typed.
    f.gameButtons[0]->click();
    f.gameButtons[1]->click();
    QCOMPARE(listed(f.presetList).last(), long35.left(30));
}

// Ten slots are the limit. The eleventh description is refused with a message, and neither the
// store nor the list takes it.
void WindowsTest::eleventhPresetIsRefused() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    for (int i = 1; i <= 10; ++i)
        s.writeString("Quake", qPrintable(palette::SlotName(i)), QString("P%1,1,0.1,1,1,0").arg(i));
    s.sync();
    p.start();
    QCOMPARE(p.main.presetList->count(), 10);
    newPreset(p, "Eleven");
    QCOMPARE(p.boxes.messages(), QStringList({palette::kSlotsFullMessage}));
    QCOMPARE(slotText("Quake", 11), QString("<missing>"));
    QCOMPARE(p.main.presetList->count(), 10);
}

void WindowsTest::pickingAPresetLoadsItsValues() {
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
    const MainControls& f = p.main;
    // The user picks the first entry with the keyboard: "Darker", not the shorter "Dark".
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    f.presetList->setFocus();
    QTRY_VERIFY(f.presetList->hasFocus());
    // A real key press goes through Qt's own activated(), which pickPreset() has to send by hand.
    // Nothing is selected at first, so Down goes to entry 0.
    QTest::keyClick(f.presetList, Qt::Key_Down);
    QCOMPARE(f.presetList->currentIndex(), 0);
    QCOMPARE(f.intensityValue->text(), QString("9"));
    QCOMPARE(f.saturationValue->text(), QString("Full"));
    pickPreset(f, 1);
    QCOMPARE(f.intensityValue->text(), QString("3"));
    QCOMPARE(f.gammaValue->text(), QString("0.3"));
    QCOMPARE(f.modulateValue->text(), QString("3.3"));
    QCOMPARE(f.modulateSlider->value(), 33);
    QCOMPARE(f.saturationValue->text(), QString("Little"));
    // The list shows this name cut to 30 characters, which matches no stored description in full.
    // Its values load all the same, so the position has to lead to the slot.
    pickPreset(f, 2);
    QCOMPARE(f.intensityValue->text(), QString("5"));
    QCOMPARE(f.modulateValue->text(), QString("5.5"));
    QVERIFY(f.fullbrightsBox->isChecked());
    // Loading a preset is no change of Last setting until the game is left.
    QCOMPARE(Program::read("Quake2", "Last setting"), QString("2,0.8,2,1,1"));
}

void WindowsTest::saveWritesTheSlotOfTheSelectedEntry() {
    Program p;
    p.configure();
    const QString long35 = "Thirty-five characters of a name..!";
    platform::IniStore s = Program::store();
    s.writeString("Quake", "Preset1", "First,1,0.1,1,1,0");
    s.writeString("Quake", "Preset2", long35 + ",2,0.2,2,2,0");
    s.sync();
    p.start();
    const MainControls& f = p.main;
    f.savePresetButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({palette::kNoSaveSlotMessage}));
    QVERIFY(p.boxes.questions().isEmpty());

    // Selects without loading, so the controls keep 2,0.8,... and not the 1,0.1,... of the slot.
    // Save writes what the controls show into the selected slot.
    f.presetList->setCurrentIndex(0);
    f.gammaSlider->setValue(6);
    p.boxes.answerQuestion(platform::Answer::No);
    f.savePresetButton->click();
    QCOMPARE(p.boxes.questions(), QStringList({"Overwrite selected slot?"}));
    // After No the slot is as it was, although gamma had already been moved.
    QCOMPARE(slotText("Quake", 1), QString("First,1,0.1,1,1,0"));
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.savePresetButton->click();
    QCOMPARE(slotText("Quake", 1), QString("First,2,0.6,0.1,1,1"));
    QCOMPARE(slotText("Quake", 2), long35 + ",2,0.2,2,2,0");

    f.presetList->setCurrentIndex(1);
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.savePresetButton->click();
    // The description is saved in full. Writing back the entry's text would have cut it to 30
    // characters.
    QCOMPARE(slotText("Quake", 2), long35 + ",2,0.6,0.1,1,1");
}

// List positions and slots have to stay one apart, position n being slot n + 1. Deleting in the
// middle therefore moves the later slots down, so that no gap is left between them.
void WindowsTest::deleteInTheMiddleKeepsSlotsInStep() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    s.writeString("Quake", "Preset1", "A,1,0.1,1,1,0");
    s.writeString("Quake", "Preset2", "B,2,0.2,1,2,0");
    s.writeString("Quake", "Preset3", "C,3,0.3,1,3,0");
    s.sync();
    p.start();
    const MainControls& f = p.main;
    f.deletePresetButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({palette::kNoDeleteSlotMessage}));

    f.presetList->setCurrentIndex(1);
    // The question names the preset, so the right entry is checked as well as the right slot.
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.deletePresetButton->click();
    QCOMPARE(p.boxes.questions(), QStringList({"Really delete B?"}));
    QCOMPARE(listed(f.presetList), QStringList({"A", "C"}));
    QCOMPARE(f.presetList->currentIndex(), -1);
    // C has moved from slot 3 to slot 2, and the slot it left is removed from the store. If it
    // stayed, C would be listed twice at the next load.
    QCOMPARE(slotText("Quake", 2), QString("C,3,0.3,1,3,0"));
    QCOMPARE(slotText("Quake", 3), QString("<missing>"));
    // Deleting loads nothing: the controls still show the game's own setting.
    QCOMPARE(f.intensityValue->text(), QString("2"));

    // The freed slot 3 is the next one to be filled, not a slot 4.
    newPreset(p, "D");
    QCOMPARE(slotText("Quake", 3), QString("D,2,0.8,0.1,1,1"));
    QCOMPARE(f.presetList->currentIndex(), 2);
    // Save of C (position 1) writes C's slot under C's name, nobody else's.
    f.presetList->setCurrentIndex(1);
    f.intensitySlider->setValue(70);
    p.boxes.answerQuestion(platform::Answer::Yes);
    f.savePresetButton->click();
    QCOMPARE(slotText("Quake", 1), QString("A,1,0.1,1,1,0"));
    QCOMPARE(slotText("Quake", 2), QString("C,7.0,0.8,0.1,1,1"));
    QCOMPARE(slotText("Quake", 3), QString("D,2,0.8,0.1,1,1"));
}

void WindowsTest::modAddInsertsAfterNone() {
    Program p;
    p.configure();
    Program::store().writeString("Mods", "Item1", "rogue");
    p.start();
    const MainControls& f = p.main;
    f.modBox->setEditText("ctf");
    f.addModButton->click();
    // The new name goes to position 1, ahead of the older ones, and is selected. An empty name,
    // tried next, leaves the list as it is.
    QCOMPARE(listed(f.modBox), QStringList({"<None>", "ctf", "rogue"}));
    QCOMPARE(f.modBox->currentIndex(), 1);
    f.modBox->setEditText("");
    f.addModButton->click();
    QCOMPARE(f.modBox->count(), 3);

    // A first run has no "<None>" yet; adding gives the list its usual head.
    Program first;
    first.start();
    first.main.modBox->setEditText("hipnotic");
    first.main.addModButton->click();
    QCOMPARE(listed(first.main.modBox), QStringList({"<None>", "hipnotic"}));
}

void WindowsTest::enterInTheModBoxAddsTheName() {
    Program p;
    p.configure();
    p.start();
    const MainControls& f = p.main;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));
    f.modBox->setFocus();
    // While the mod box has the focus, Add is the default button, and that is how Return reaches
    // it. The focus arrives with the events, so the test waits for it.
    QTRY_VERIFY(f.addModButton->isDefault());
    QTest::keyClicks(f.modBox, "dopa");
    QTest::keyClick(f.modBox, Qt::Key_Return);
    QCOMPARE(listed(f.modBox), QStringList({"<None>", "dopa"}));
    QCOMPARE(f.modBox->currentIndex(), 1);
    // Once the name is added the button gives up being the default, so a second Return does not
    // press it again.
    QVERIFY(!f.addModButton->isDefault());
    f.applyButton->setFocus();
    QTRY_VERIFY(!f.modBox->hasFocus());
    QVERIFY(!f.addModButton->isDefault());
}

void WindowsTest::modChooserPutsTheOpenedDirectoryFirst() {
    Program p;
    p.configure();
    const QString folder = p.folderOf(p.game("Quake2", "quake2"));
    QVERIFY(QDir().mkpath(folder + "ctf"));
    QVERIFY(QDir().mkpath(folder + "baseq2"));
    // Seven stored names and "<None>" make eight entries. One more pushes the last one out, so m7
    // is missing from the list after "ctf" is added.
    for (int i = 1; i <= 7; ++i)
        Program::store().writeString("Mods", qPrintable(palette::ItemName(i)),
                                     QString("m%1").arg(i));
    Program::store().writeString("", "Last game", "1");
    p.start();
    const MainControls& f = p.main;
    QCOMPARE(f.modBox->count(), 8);
    palette::DirectoryList* list = p.modFolder.folderList;
    QStringList rows;
    // The rows are collected in a loop of their own before one of them is opened, because opening
    // a row may end the dialog or fill the list anew. The texts are trimmed since the list indents
    // them by depth.
    p.onModal = [&](QDialog& d) {
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text().trimmed();
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text().trimmed() == "ctf") list->openRow(i);
        return d.result();
    };
    f.browseModButton->click();
    QCOMPARE(p.modal, QStringList({"ModFolderDialog"}));
    // The chooser starts in the folder of the selected game's program, whose own name and
    // subfolders are among the rows.
    QCOMPARE(f.window->folderPath(), folder);
    QVERIFY(rows.contains("Quake2"));
    QVERIFY(rows.contains("baseq2"));
    QCOMPARE(rows.last(), QString("ctf"));
    // Opening a subfolder is the choice itself: the dialog has closed as accepted without an Ok
    // button.
    QCOMPARE(p.modFolder.window->result(), int(QDialog::Accepted));
    QCOMPARE(listed(f.modBox), QStringList({"<None>", "ctf", "m1", "m2", "m3", "m4", "m5", "m6"}));
    QCOMPARE(f.modBox->currentIndex(), 1);

    // Cancel changes nothing.
    p.onModal = [&](QDialog& d) {
        p.modFolder.cancelButton->click();
        return d.result();
    };
    f.browseModButton->click();
    QCOMPARE(p.modFolder.window->result(), int(QDialog::Rejected));
    QCOMPARE(f.modBox->count(), 8);
    QCOMPARE(f.modBox->currentIndex(), 1);
}

void WindowsTest::modChooserParentGivesTheBaseDirectory() {
    Program p;
    p.configure();
    Program::store().writeString("", "Last game", "1");
    const QString gamePath = p.game("Quake2", "quake2");
    QVERIFY(QDir().mkpath(p.folderOf(gamePath)));
    p.start();
    const MainControls& f = p.main;
    palette::DirectoryList* list = p.modFolder.folderList;
    p.onModal = [&](QDialog& d) {
        // The row above the current one is the parent folder. Opening it is a choice too, but it
        // names no mod, so the entry added to the list is empty.
        list->openRow(list->currentRow() - 1);
        return d.result();
    };
    f.browseModButton->click();
    QCOMPARE(listed(f.modBox), QStringList({"<None>", ""}));
    QCOMPARE(f.modBox->currentIndex(), 1);
    f.applyButton->click();
    // The empty entry counts as the base game, so the tool is sent to baseq2 and not to a path
    // ending in two separators.
    QVERIFY(p.recorder.started.at(0).arguments.at(0).endsWith(p.folderOf(gamePath) + "baseq2" +
                                                              QDir::separator()));
    p.stop();
    // The empty name is used in this run only and is not written to the store.
    QCOMPARE(Program::read("Mods", "Item1"), QString("<missing>"));
}

void WindowsTest::shortenedModListKeepsStoredNames() {
    Program p;
    p.configure();
    platform::IniStore s = Program::store();
    for (int i = 1; i <= 4; ++i)
        s.writeString("Mods", qPrintable(palette::ItemName(i)), QString("n%1").arg(i));
    s.sync();
    p.start();
    // The list is made shorter without touching the store. At the end of the run only the names it
    // holds are written, so Item3 and Item4 stay and return at the next start. "<None>" is
    // position 0 and is not written, which is why there is no Item0.
    p.main.window->setModList({"<None>", "n1", "n2"}, 0);
    p.restart();
    QCOMPARE(listed(p.main.modBox), QStringList({"<None>", "n1", "n2", "n3", "n4"}));
    QCOMPARE(Program::read("Mods", "Item3"), QString("n3"));
    QCOMPARE(Program::read("Mods", "Item0"), QString("<missing>"));
}

void WindowsTest::viewToggleRestoresTheLayoutExactly() {
    Program p;
    p.configure();
    Program::store().writeString("", "Advanced", "1");
    p.start();
    const MainControls& f = p.main;
    // Collects what the toggle moves, hides or renames, so that going to the compact view and back
    // can be compared in a single step.
    auto layout = [&f] {
        return QList<QVariant>{f.window->height(),      f.bodyPanel->height(),
                               f.lumatoneLabel->pos(),  f.applyButton->pos(),
                               f.launchButton->pos(),   f.presetGroup->isVisible(),
                               f.modGroup->isVisible(), f.viewButton->text()};
    };
    // isVisible() is false for a child of a window that is not shown, so without this the group
    // checks would say nothing about the view.
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    const QList<QVariant> advanced = layout();
    QCOMPARE(f.window->height(), 398);
    QCOMPARE(f.window->width(), 481);
    QCOMPARE(f.bodyPanel->geometry(), QRect(0, 40, 481, 321));
    QCOMPARE(f.applyButton->y(), 368);
    QCOMPARE(f.launchButton->y(), 368);
    QCOMPARE(f.lumatoneLabel->y(), 368);
    QCOMPARE(f.viewButton->text(), QString("Compact"));
    QVERIFY(f.presetGroup->isVisible());
    f.viewButton->click();
    // The amounts differ: the window loses 125 pixels (398 to 273), the panel 121 (321 to 200),
    // and the bottom row moves up by 123 (368 to 245). No single offset describes the change, so
    // each value is checked on its own.
    QCOMPARE(f.window->height(), 273);
    QCOMPARE(f.bodyPanel->height(), 200);
    QCOMPARE(f.applyButton->y(), 245);
    QCOMPARE(f.launchButton->y(), 245);
    QCOMPARE(f.lumatoneLabel->y(), 245);
    QCOMPARE(f.viewButton->text(), QString("Advanced"));
    QVERIFY(!f.presetGroup->isVisible());
    QVERIFY(!f.modGroup->isVisible());
    f.viewButton->click();
    QCOMPARE(layout(), advanced);
}

void WindowsTest::applyStartsTheToolInItsFolder() {
    Program p;
    p.configure();
    Program::store().writeString("", "Last game", "1");
    Program::store().writeString("Quake2", "Last setting", "2,0.8,2,2,1");
    p.start();
    p.main.applyButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({"Done!"}));
    QCOMPARE(p.recorder.started.size(), std::size_t(1));
    const auto& tool = p.recorder.started[0];
    QCOMPARE(tool.program, p.tool());
    // With results shown there is no '#'. The parts are the empty preset name, 2 for Quake II, a
    // 1, modulate 2, intensity 2, gamma 0.8, saturation 2, fullbrights 1 and the folder, here
    // baseq2 as no mod is chosen. The store holds intensity, gamma and modulate in another order,
    // so this catches a mix-up.
    const QString params = " [],2,1,2,2,0.8,2,1," + p.folderOf(p.game("Quake2", "quake2")) +
                           "baseq2" + QDir::separator();
    // The whole text, with the blank at its start, is one argument.
    QCOMPARE(tool.arguments, QStringList({params}));
    QCOMPARE(tool.folder, p.folderOf(p.tool()));
    const QList<QByteArray> lines = p.log().split('\n');
    // Four lines that each end in a newline split into five parts, the last of them empty.
    QCOMPARE(lines.size(), 5);
    QVERIFY(lines[0].startsWith("####### "));
    QCOMPARE(lines[1], QByteArray("Lumatone95 will now launch Lumatone for DOS"));
    QCOMPARE(lines[2], ("Command: " + p.tool() + " " + params).toLocal8Bit());
    QCOMPARE(lines[3], ("Working dir: " + p.folderOf(p.tool())).toLocal8Bit());
    QCOMPARE(lines[4], QByteArray());
}

void WindowsTest::launchStartsTheToolThenTheGame() {
    Program p;
    p.configure();
    // Turning the tool's results off puts the '#' in front of its arguments, as the comparison
    // below shows.
    Program::store().writeString("", "lmt_show_results", "0");
    Program::store().writeString("", "Last game", "0");
    Program::store().writeString("Mods", "Item1", "ctf");
    p.start();
    const MainControls& f = p.main;
    f.modBox->setCurrentIndex(1);
    f.launchButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({"Lumatone95 will now launch Quake."}));
    // The tool has to come first, because the game reads the files the tool has changed. The
    // recorder keeps the order of the starts.
    QCOMPARE(p.recorder.started.size(), std::size_t(2));
    const QString gamePath = p.game("Quake", "quake");
    const QString folder = p.folderOf(gamePath);
    QCOMPARE(p.recorder.started[0].arguments,
             QStringList({" #[],1,1,0.1,2,0.8,1,1," + folder + "ctf" + QDir::separator()}));
    QCOMPARE(p.recorder.started[1].program, gamePath);
    QCOMPARE(p.recorder.started[1].arguments, SetGame("ctf"));
    QCOMPARE(p.recorder.started[1].folder, folder);
    const QList<QByteArray> lines = p.log().split('\n');
    // Two entries of four lines each and the empty part after the last newline.
    QCOMPARE(lines.size(), 9);
    QVERIFY(lines[4].startsWith("####### "));
    QCOMPARE(lines[5], QByteArray("Lumatone95 will now launch Quake."));
    QCOMPARE(lines[6], ("Command: " + gamePath + " +set game ctf").toLocal8Bit());
    QCOMPARE(lines[7], ("Working dir: " + folder).toLocal8Bit());

    // Without "Start up with this mod" the game gets no arguments; "<None>" is the base dir.
    p.recorder.started.clear();
    f.startWithModBox->setChecked(false);
    // Entry 0 sends the tool to id1, the game's base folder.
    f.modBox->setCurrentIndex(0);
    f.launchButton->click();
    QCOMPARE(p.recorder.started.size(), std::size_t(2));
    QVERIFY(p.recorder.started[0].arguments[0].endsWith(folder + "id1" + QDir::separator()));
    QCOMPARE(p.recorder.started[1].arguments, QStringList());
    QVERIFY(p.log().endsWith(
        ("Command: " + gamePath + "\nWorking dir: " + folder + "\n").toLocal8Bit()));
    f.startWithModBox->setChecked(true);
    p.recorder.started.clear();
    f.launchButton->click();
    // With the check box set, even the base folder is named to the game.
    QCOMPARE(p.recorder.started[1].arguments, SetGame("id1"));
}

void WindowsTest::gameWithoutPathStartsNothing() {
    Program p;
    p.configure();
    Program::store().writeString("", "Last game", "2");
    p.start();
    p.main.applyButton->click();
    p.main.launchButton->click();
    // Each button gives its own message. The tool is not started either, and the log stays empty,
    // so the check of the path comes before anything else.
    QCOMPARE(p.boxes.messages(), QStringList({kNotAvailableHexen2, kNotAvailableHexen2}));
    QVERIFY(p.recorder.started.empty());
    QCOMPARE(p.log(), QByteArray());

    // With no game selected at all the buttons say so and start nothing.
    Program none;
    none.start();
    // Drops the message of the first run, so that only the answer to the button is compared.
    none.boxes.clear();
    none.main.launchButton->click();
    QCOMPARE(none.boxes.messages(), QStringList({palette::kNoGameMessage}));
    QVERIFY(none.recorder.started.empty());
}

void WindowsTest::userTextReachesTheLauncherAsPlainArguments() {
    Program p;
    p.configure();
    // Has no comma, because the comma ends the description in a slot. It stays below the 30
    // characters the list shows.
    const QString nasty = "; rm -rf ~ & \"x\"";
    const QString mod = "$(touch pwned) `id` | x; rm -rf ~ & \"x\"";
    Program::store().writeString("", "Last game", "1");
    Program::store().writeString("Quake2", "Preset1", nasty + ",2,0.8,2,1,1");
    p.start();
    const MainControls& f = p.main;
    pickPreset(f, 0);
    f.modBox->setEditText(mod);
    f.addModButton->click();
    f.launchButton->click();
    QCOMPARE(p.recorder.started.size(), std::size_t(2));
    const QString folder = p.folderOf(p.game("Quake2", "quake2"));
    // The preset's name stands in the brackets and the mod in the folder just as they were typed,
    // with no quoting added. The recorder gets a program and a list of arguments, not a line for a
    // shell.
    QCOMPARE(p.recorder.started[0].arguments,
             QStringList({" [" + nasty + "],2,1,2,2,0.8,1,1," + folder + mod + QDir::separator()}));
    QCOMPARE(p.recorder.started[1].arguments, SetGame(mod));
}

void WindowsTest::typedButNotAddedModDoesNotCount() {
    Program p;
    p.configure();
    Program::store().writeString("Mods", "Item1", "ctf");
    p.start();
    const MainControls& f = p.main;
    f.modBox->setCurrentIndex(1);
    f.modBox->setEditText("typed");
    f.launchButton->click();
    // Neither "typed" nor the earlier "ctf" is used: once the edit's text has been changed without
    // Add, the launch falls back to the base folder.
    QCOMPARE(p.recorder.started.at(1).arguments, SetGame("id1"));
}

void WindowsTest::logStaysInTheStartFolder() {
    Program p;
    p.configure();
    p.start();
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    p.main.applyButton->click();
    // Restored before the checks, since a failing check leaves the test at once and the later
    // tests would run in the wrong folder.
    QDir::setCurrent(before);
    QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath("lumatone.log")));
    // Matches may overlap, so a result of 1 also says that the mark at the head of the entry is
    // exactly seven signs long.
    QCOMPARE(p.log().count("#######"), 1);
    QCOMPARE(p.main.window->logPath(), p.logPath());
}

void WindowsTest::aLogThatCannotBeWrittenStopsTheLaunch() {
    Program p;
    p.configure();
    // Opening a folder as a file for writing fails for any user, also for one whom file
    // permissions do not stop.
    QVERIFY(QDir().mkpath(p.logPath())); // a folder where the log should be
    p.start();
    p.main.applyButton->click();
    p.main.launchButton->click();
    // One error per button. An entry that cannot be written keeps both the tool and the game from
    // starting.
    QCOMPARE(p.boxes.messages().size(), 2);
    for (const platform::ScriptedBoxes::Shown& shown : p.boxes.shown()) {
        QCOMPARE(shown.kind, platform::ScriptedBoxes::Kind::Error);
        QVERIFY(shown.text.startsWith(p.logPath()));
    }
    QVERIFY(p.recorder.started.empty());
}

void WindowsTest::exitStoresTheRunsState() {
    Program p;
    p.configure();
    p.start();
    const MainControls& f = p.main;
    f.gameButtons[1]->click();
    f.intensitySlider->setValue(33);
    f.viewButton->click();
    f.startWithModBox->setChecked(false);
    // Each name is put right after "<None>", so the one added last comes first: rogue is stored as
    // Item1 and ctf as Item2.
    f.modBox->setEditText("ctf");
    f.addModButton->click();
    f.modBox->setEditText("rogue");
    f.addModButton->click();
    p.stop();
    QCOMPARE(Program::read("Quake2", "Last setting"), QString("3.3,0.8,2,1,1"));
    QCOMPARE(Program::read("", "Last game"), QString("1"));
    QCOMPARE(Program::read("", "Advanced"), QString("1"));
    QCOMPARE(Program::read("Mods", "Start_mod"), QString("0"));
    QCOMPARE(Program::read("Mods", "Item1"), QString("rogue"));
    QCOMPARE(Program::read("Mods", "Item2"), QString("ctf"));
    QCOMPARE(Program::read("Mods", "Item0"), QString("<missing>"));

    // The next run remembers it all.
    p.start();
    QCOMPARE(p.main.window->selectedGame(), 1);
    QCOMPARE(p.main.intensityValue->text(), QString("3.3"));
    QVERIFY(p.main.window->advancedView());
    QVERIFY(!p.main.startWithModBox->isChecked());
    QCOMPARE(listed(p.main.modBox), QStringList({"<None>", "rogue", "ctf"}));
    // Leaves the run with no game selected, the state in which the stored Last game is -1.
    p.main.window->selectGame(-1);
    p.stop();

    // With no game selected nothing is stored as a last setting; Last game says -1.
    Program first;
    first.start();
    first.stop();
    QCOMPARE(Program::read("", "Last game"), QString("-1"));
    QCOMPARE(Program::read("", "Advanced"), QString("0"));
}

void WindowsTest::setupLoadsAndOkWritesAllSevenValues() {
    Program p;
    p.configure();
    Program::store().writeString("", "lmt_ref_gl", "0");
    p.start();
    const SetupControls& s = p.setup;
    QCOMPARE(s.quakePathEdit->text(), p.game("Quake", "quake"));
    QCOMPARE(s.quake2PathEdit->text(), p.game("Quake2", "quake2"));
    QCOMPARE(s.hexen2PathEdit->text(), QString());
    QCOMPARE(s.toolPathEdit->text(), p.tool());
    QVERIFY(s.showResultsBox->isChecked());
    QVERIFY(!s.refGlBox->isChecked());

    // The keys are removed after start(), so the values found later must have been written by Ok
    // out of the dialog's controls and cannot be left over from configure().
    platform::IniStore store = Program::store();
    for (const char* v : {"Setup", "lmt_show_results", "lmt_ref_gl", "lmt_dos_path"})
        store.deleteKey("", v);
    for (const char* g : {"Quake", "Quake2", "Hexen2"})
        store.deleteKey(g, "Path");
    store.sync();
    p.onModal = [&s](QDialog& d) {
        s.okButton->click();
        return d.result();
    };
    p.main.setupButton->click();
    QCOMPARE(s.window->result(), int(QDialog::Accepted));
    QCOMPARE(Program::read("Quake", "Path"), p.game("Quake", "quake"));
    QCOMPARE(Program::read("Quake2", "Path"), p.game("Quake2", "quake2"));
    // An empty path is written as an empty value. That differs from "<missing>", which read()
    // gives for a key that is not there.
    QCOMPARE(Program::read("Hexen2", "Path"), QString(""));
    QCOMPARE(Program::read("", "Setup"), QString("1"));
    QCOMPARE(Program::read("", "lmt_show_results"), QString("1"));
    QCOMPARE(Program::read("", "lmt_ref_gl"), QString("0"));
    QCOMPARE(Program::read("", "lmt_dos_path"), p.tool());
}

void WindowsTest::setupWarnsAboutMissingFiles() {
    Program p;
    p.configure();
    p.start();
    const SetupControls& s = p.setup;
    // The tool's file is really made, so its path brings no warning. An empty edit brings none
    // either, since a game need not be installed.
    QVERIFY(QDir().mkpath(p.folderOf(p.tool())));
    QFile tool(p.tool());
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.close();
    s.toolPathEdit->setText(p.tool());
    leave(s.toolPathEdit);
    s.hexen2PathEdit->setText("");
    leave(s.hexen2PathEdit);
    QVERIFY(p.boxes.messages().isEmpty());
    s.hexen2PathEdit->setText("/no/such/hexen2");
    leave(s.hexen2PathEdit);
    s.quakePathEdit->setText(p.startDir.path()); // a folder is no file
    leave(s.quakePathEdit);
    s.quake2PathEdit->setText("/no/such/quake2");
    leave(s.quake2PathEdit);
    s.toolPathEdit->setText("/no/such/lumatone");
    leave(s.toolPathEdit);
    QCOMPARE(p.boxes.messages(),
             QStringList({"The filename you just for Hexen2 entered does not exists!\rPlease enter "
                          "a valid filename.",
                          "The filename you just entered for Quake does not exists!\rPlease enter "
                          "a valid filename.",
                          "The filename you just entered for Quake2 does not exists!\rPlease "
                          "enter a valid filename.",
                          "The filename you just entered for Lumatone for DOS does not "
                          "exists!\rPlease enter a valid filename."}));
    // The warning does not take the text away: the user can correct what was typed.
    QCOMPARE(s.hexen2PathEdit->text(), QString("/no/such/hexen2"));

    // Leaving an edit by moving the focus runs the warning.
    p.boxes.clear();
    // The first half sent the event by hand. Here the focus really moves between two edits of a
    // window on the screen.
    s.window->show();
    QVERIFY(QTest::qWaitForWindowActive(s.window));
    s.hexen2PathEdit->setFocus();
    QTRY_VERIFY(s.hexen2PathEdit->hasFocus());
    QCoreApplication::processEvents();
    // Showing the window and moving the focus may already have caused warnings, as other edits
    // hold missing paths too. They are dropped, so that exactly one message belongs to the step
    // below.
    p.boxes.clear();
    s.toolPathEdit->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(p.boxes.messages().size(), 1);
    QVERIFY(p.boxes.messages()[0].contains("Hexen2"));
    s.window->hide();
}

void WindowsTest::setupCancelReloads() {
    Program p;
    p.configure();
    p.start();
    const SetupControls& s = p.setup;
    // Puts the dialog's present values in the store, so Cancel has a known state to return to.
    s.okButton->click();
    s.showResultsBox->setChecked(false);
    s.quakePathEdit->setText("/changed");
    s.cancelButton->click();
    QVERIFY(s.showResultsBox->isChecked());
    QCOMPARE(s.quakePathEdit->text(), p.game("Quake", "quake"));
    QCOMPARE(Program::read("", "lmt_show_results"), QString("1"));
    // Escape cancels the same way.
    s.showResultsBox->setChecked(false);
    // Qt's dialogs answer Escape with reject(), so calling it tests the same path without sending
    // a key.
    s.window->reject();
    QVERIFY(s.showResultsBox->isChecked());
}

void WindowsTest::setupBrowseTakesTheChosenFile() {
    Program p;
    p.configure();
    p.start();
    const SetupControls& s = p.setup;
    p.boxes.answerFile(QString("/chosen/hexen2"));
    s.hexen2BrowseButton->click();
    // The chooser gives forward slashes, and the edit shows the separators of the platform.
    QCOMPARE(s.hexen2PathEdit->text(), QDir::toNativeSeparators("/chosen/hexen2"));
    const auto& shown = p.boxes.shown();
    QCOMPARE(shown.size(), std::size_t(1));
    QCOMPARE(shown[0].choice.caption, QString("Select Hexen II path"));
    QCOMPARE(shown[0].choice.filter, palette::ProgramFilter());
    QCOMPARE(shown[0].choice.folder, QString()); // the edit was empty
    p.boxes.answerFile(kCancelled);
    s.quakeBrowseButton->click();
    QCOMPARE(p.boxes.shown()[1].choice.caption, QString("Select Quake path"));
    // The chooser opens in the folder of the path in the edit. folderOf() ends in a separator,
    // which is taken off for the comparison.
    QCOMPARE(p.boxes.shown()[1].choice.folder,
             QDir::fromNativeSeparators(p.folderOf(p.game("Quake", "quake")).chopped(1)));
    QCOMPARE(s.quakePathEdit->text(), p.game("Quake", "quake"));
    // Setting the text by browsing warns about nothing.
    QVERIFY(p.boxes.messages().isEmpty());
}

void WindowsTest::aboutBoxAndWebLinksOpenThroughTheLauncher() {
    Program p;
    p.configure();
    Program::store().writeString("", "lmt_web_page", "https://lumatone.test/page");
    p.start();
    // Runs inside the modal dialog, so the links are followed while the about box is open. The
    // signal is sent directly, because a click would have to hit the link's place in the label.
    p.onModal = [&p](QDialog& d) {
        p.about.window->show();
        emit p.about.firstMailLabel->linkActivated("mailto:lumatone@example.org");
        p.about.webPageButton->click();
        p.about.okButton->click();
        return d.result();
    };
    p.main.aboutButton->click();
    QCOMPARE(p.modal, QStringList({"AboutDialog"}));
    QVERIFY(p.about.firstMailLabel->text().contains("lumatone@example.org"));
    QVERIFY(p.about.secondMailLabel->text().contains("lumatone95@example.org"));
    QCOMPARE(p.about.window->result(), int(QDialog::Accepted));
    p.main.webPageButton->click();
    // In order: the mail link and the web button of the about box, then the web button of the main
    // window. Both buttons take their address from the store.
    QCOMPARE(p.recorder.opened.size(), std::size_t(3));
    QCOMPARE(p.recorder.opened[0], QUrl("mailto:lumatone@example.org"));
    QCOMPARE(p.recorder.opened[1], QUrl("https://lumatone.test/page"));
    QCOMPARE(p.recorder.opened[2], QUrl("https://lumatone.test/page"));
}

// Without a program for web pages or mail the picture buttons and the mail labels say so and
// put the address on the clipboard, instead of doing nothing.
void WindowsTest::linksWithoutAProgramOfTheDesktopSaySo() {
    Program p;
    p.configure();
    Program::store().writeString("", "lmt_web_page", "https://lumatone.test/page");
    p.desktopHandlesLinks = false;
    p.start();
    // For mail the clipboard gets the bare address without "mailto:", while for a web page it gets
    // the whole address.
    const struct {
        std::function<void()> click;
        QUrl url;
        QString copied;
    } links[] = {
        {[&p] { p.main.webPageButton->click(); }, QUrl("https://lumatone.test/page"),
         "https://lumatone.test/page"},
        {[&p] { p.about.webPageButton->click(); }, QUrl("https://lumatone.test/page"),
         "https://lumatone.test/page"},
        {[&p] { emit p.about.secondMailLabel->linkActivated("mailto:lumatone95@example.org"); },
         QUrl("mailto:lumatone95@example.org"), "lumatone95@example.org"},
    };
    for (const auto& link : links) {
        p.boxes.clear();
        // The first two links copy the same text, so without clearing the second would pass on
        // what the first had left behind.
        QGuiApplication::clipboard()->clear();
        link.click();
        QCOMPARE(p.boxes.messages(), QStringList({palette::NoHandlerMessage(link.url)}));
        QVERIFY(p.boxes.messages()[0].contains(link.url.toDisplayString()));
        QCOMPARE(QGuiApplication::clipboard()->text(), link.copied);
    }
    QVERIFY(p.recorder.opened.empty());
    // A desktop with a program that still fails to start it says the same.
    p.desktopHandlesLinks = true;
    // The desktop now claims to have a program, but the launcher fails. The user gets the same
    // message as when there is none.
    p.recorder.fail = true;
    p.boxes.clear();
    p.main.webPageButton->click();
    QCOMPARE(p.boxes.messages(), QStringList({palette::NoHandlerMessage(links[0].url)}));
}

namespace {
// Whether the heading is in the help's view. Sections near the end cannot come to the top.
bool headingShown(const palette::HelpWindow* help, const QString& heading) {
    // Goes through the document's blocks and asks where each one with this text lies. cursorRect()
    // uses the coordinates of the view, so a block scrolled out falls outside the viewport's
    // rectangle.
    const QTextDocument* document = helpText(help)->document();
    // The contents at the top name the sections too: any line of that text will do.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        if (b.text().trimmed() == heading &&
            helpText(help)->viewport()->rect().contains(helpText(help)->cursorRect(QTextCursor(b))))
            return true;
    return false;
}
} // namespace

// The help is read in a window of the program, at the section of the control's context; no
// browser, no xdg-open, nothing handed to the desktop.
void WindowsTest::helpOpensTheDocumentAtTheContext() {
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    // With an empty folder as the whole PATH no helper program could be found. The guard puts the
    // old value back also when a check fails and leaves the test early.
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    Program p;
    p.configure();
    p.services().helpFile = QStringLiteral(LUMATONE_HELP_FILE);
    p.start();
    const MainControls& f = p.main;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowActive(f.window));

    f.helpButton->click();
    auto* help = f.window->findChild<palette::HelpWindow*>();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), QString("Lumatone95 Help"));
    QCOMPARE(helpText(help)->source(), QUrl::fromLocalFile(p.services().helpFile));
    QCOMPARE(helpText(help)->verticalScrollBar()->value(), 0);
    QVERIFY(headingShown(help, "Lumatone95 Help"));
    QVERIFY(!headingShown(help, "Gamma"));

    // The order matters for the end of the list: Back is tried after the loop, and it has to
    // return to ctx270, the last context visited.
    const struct {
        QWidget* control;
        const char* anchor;
        const char* heading;
    } contexts[] = {
        {f.gammaSlider, "ctx280", "Gamma"},
        {f.applyButton, "ctx10", "The main window"},
        {f.fullbrightsBox, "ctx310", "Fullbrights"},
        {f.gameButtons[1], "ctx270", "Game selection"},
    };
    for (const auto& c : contexts) {
        // F1 has brought the help window to the front, so the main window has to be active again
        // before a control of it can take the focus.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window));
        c.control->setFocus();
        QTRY_VERIFY2(c.control->hasFocus(), c.anchor);
        QTest::keyClick(c.control, Qt::Key_F1);
        QCOMPARE(helpText(help)->source().fragment(), QString(c.anchor));
        QVERIFY2(headingShown(help, c.heading), c.heading);
    }
    // There is one help window, whoever asks.
    QCOMPARE(f.window->findChildren<palette::HelpWindow*>().size(), 1);
    QVERIFY(help->isSizeGripEnabled());

    // Its own links move inside it; Back returns.
    emit helpText(help)->anchorClicked(QUrl("#ctx370"));
    QVERIFY(headingShown(help, "Modify Quake2 'ref_gl.dll'"));
    QVERIFY(!headingShown(help, "The main window"));
    control<QPushButton>(*help, "backButton")->click();
    QCOMPARE(helpText(help)->source().fragment(), QString("ctx270"));

    // From the setup dialog the help comes above it, so that a modal dialog does not block it.
    const SetupControls& s = p.setup;
    s.window->show();
    QVERIFY(QTest::qWaitForWindowActive(s.window));
    s.showResultsBox->setFocus();
    QTRY_VERIFY(s.showResultsBox->hasFocus());
    QTest::keyClick(s.showResultsBox, Qt::Key_F1);
    // The same window is handed over to the setup dialog as its new parent, instead of a second
    // one being made.
    QCOMPARE(help->parentWidget(), s.window);
    QVERIFY(help->isVisible());
    QVERIFY(headingShown(help, "Show Lumatone for DOS results"));
    s.window->hide();
    QVERIFY(p.recorder.opened.empty());

    // Addresses elsewhere go to the desktop.
    emit helpText(help)->anchorClicked(QUrl("https://lumatone.test/"));
    QCOMPARE(p.recorder.opened, std::vector<QUrl>({QUrl("https://lumatone.test/")}));

    // A help file that is missing is said to be.
    p.services().helpFile = QDir(p.startDir.path()).filePath("missing.html");
    f.helpButton->click();
    QCOMPARE(p.boxes.messages().size(), 1);
    QVERIFY(p.boxes.messages()[0].contains("missing.html"));
}

void WindowsTest::helpDocumentHasAnAnchorPerContext() {
    QFile help(QStringLiteral(LUMATONE_HELP_FILE));
    QVERIFY2(help.open(QIODevice::ReadOnly), LUMATONE_HELP_FILE);
    const QByteArray html = help.readAll();
    // The list holds the contexts to be found in the document. The closing quote belongs to the
    // search, so ctx30 would not be satisfied by ctx300.
    for (int context : {10, 230, 240, 270, 280, 290, 300, 310, 320, 330, 350, 360, 370})
        QVERIFY2(html.contains(QString("id=\"ctx%1\"").arg(context).toLatin1()),
                 qPrintable(QString::number(context)));
}

// Every caption fits its control, the preset list its 30 characters, the about box's lines
// stand apart, and a box with a short text is still wide enough for its title: at the scale
// the test runs with (QT_SCALE_FACTOR=2 runs it at 200%).
void WindowsTest::nothingIsCut() {
    Program p;
    p.configure();
    const QString thirty = "Dark Cathedral, Episode 4 Map!";
    QCOMPARE(thirty.size(), 30);
    // The comma would end the description in the slot, so it is taken out and an X added, which
    // keeps the name at 30 characters.
    Program::store().writeString("Quake", "Preset1", QString(thirty).remove(',') + "X,2,0.8,2,1,1");
    p.start();
    const MainControls& f = p.main;
    f.window->selectGame(0);
    if (!f.window->advancedView()) f.viewButton->click();
    QStyleOptionComboBox option;
    option.initFrom(f.presetList);
    // Asks the style for the part of the box that holds the text. The width of the whole box
    // includes the arrow, so a name could fit the box and still be cut.
    const QRect field = f.presetList->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, f.presetList);
    QVERIFY2(field.width() >=
                 f.presetList->fontMetrics().horizontalAdvance(f.presetList->itemText(0)),
             qPrintable(QString::number(field.width())));

    for (QWidget* w :
         {static_cast<QWidget*>(f.window), static_cast<QWidget*>(p.setup.window),
          static_cast<QWidget*>(p.about.window), static_cast<QWidget*>(p.modFolder.window)}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (const QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // findChildren() also goes into the dialogs, which are children of the main window.
            // They are skipped here and measured in their own turn, when they are shown.
            if (b->window() != w || b->text().isEmpty()) continue;
            const QString caption = QString(b->text()).remove('&');
            QVERIFY2(b->fontMetrics().horizontalAdvance(caption) < b->width(),
                     qPrintable(w->objectName() + "/" + b->objectName()));
        }
        for (const QLabel* l : w->findChildren<QLabel*>()) {
            // The text of a rich text label contains markup, so its plain width would say nothing
            // about what is drawn.
            if (l->window() != w || l->text().isEmpty() || l->textFormat() == Qt::RichText)
                continue;
            for (const QString& line : l->text().split('\n'))
                QVERIFY2(l->fontMetrics().horizontalAdvance(line) <= l->width(),
                         qPrintable(w->objectName() + "/" + l->objectName()));
            // The lines together have to fit the height, with 2 pixels allowed: two lines of
            // spacing 15 need a label at least 28 high.
            QVERIFY2(l->fontMetrics().lineSpacing() * (l->text().count('\n') + 1) <=
                         l->height() + 2,
                     qPrintable(w->objectName() + "/" + l->objectName()));
        }
        // No title is shortened either.
        QVERIFY2(w->width() >= palette::TitleWidth(w->windowTitle(), w) ||
                     w == static_cast<QWidget*>(p.about.window),
                 qPrintable(w->objectName()));
        w->hide();
    }
    QVERIFY(p.about.okButton->y() >= p.about.secondMailLabel->geometry().bottom() + 6);

    // A real box with a short text, as the program shows "Done!".
    platform::QtBoxes real(f.window);
    int boxWidth = 0;
    // Has to be set up before message(), which waits for the box to close. The timer runs in the
    // box's own loop, measures it and ends it. If no box appears, the width stays 0 and the check
    // below fails.
    QTimer::singleShot(0, [&boxWidth] {
        QWidget* box = nullptr;
        QTRY_VERIFY((box = QApplication::activeModalWidget()));
        boxWidth = box->width();
        qobject_cast<QDialog*>(box)->done(0);
    });
    real.message("Done!");
    QVERIFY2(boxWidth >= palette::TitleWidth(QApplication::applicationName(), f.window),
             qPrintable(QString::number(boxWidth)));
}

// Saves pictures of every window when LUMATONE_SCREENSHOTS names a folder, for a person to
// look at; without it there is nothing to look at and the test skips.
void WindowsTest::screenshots() {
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
    // Gives the mod chooser some folders to show in its picture.
    for (const char* sub : {"baseq2", "ctf", "rogue", "xatrix"})
        QDir().mkpath(gameFolder + sub);
    p.start();
    const MainControls& f = p.main;
    // Loads the preset as well as selecting it, so the sliders in the picture agree with the name
    // in the list.
    pickPreset(f, 0);
    f.modBox->setCurrentIndex(1);
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window));
    QVERIFY(f.window->grab().save(folder + "/main-advanced.png"));
    f.viewButton->click();
    QVERIFY(f.window->grab().save(folder + "/main-compact.png"));
    for (QWidget* w :
         {static_cast<QWidget*>(p.setup.window), static_cast<QWidget*>(p.about.window)}) {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    QVERIFY(p.setup.window->grab().save(folder + "/setup.png"));
    QVERIFY(p.about.window->grab().save(folder + "/about.png"));
    // Fills the chooser with the game's folder. It is then shown without a modal loop, so that the
    // test can go on and take the picture.
    p.modFolder.window->start(gameFolder);
    p.modFolder.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(p.modFolder.window));
    QVERIFY(p.modFolder.window->grab().save(folder + "/modchooser.png"));
}

// Makes the main function, which creates the application and runs the slots of the class. The moc
// file is included below because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(WindowsTest)
#include "windows_test.moc"
