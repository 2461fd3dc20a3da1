// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: game switching, sliders, presets, mods, the two views, help and launches.
#include "palette/mainwindow.h"

#include "palette/aboutdialog.h"
#include "palette/fit.h"
#include "palette/helpcontext.h"
#include "palette/helpwindow.h"
#include "palette/keys.h"
#include "palette/launch.h"
#include "palette/launching.h"
#include "palette/links.h"
#include "palette/modfolderdialog.h"
#include "palette/mods.h"
#include "palette/settingsgroup.h"
#include "palette/settingtext.h"
#include "palette/setupdialog.h"
#include "palette/widgets.h"
#include "platform/boxes.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace palette {

namespace {
// The characters are read as Latin-1, one byte each, so strings passed here must stay within that
// set.
QString text(const char* s) {
    return QString::fromLatin1(s);
}

// Handlers open the store anew when they need it instead of keeping one open, so the window holds
// no long-lived copy of the stored values.
platform::IniStore openStore() {
    return platform::IniStore(text(keys::kStore));
}

// Callers give only the horizontal place. Top 3 and height 33 are fixed and leave 3 pixels free
// below in the 39 pixel bar. An ampersand in the caption sets the button's Alt key.
QToolButton* barButton(QWidget* parent, const char* name, const char* caption, int x, int w,
                       QStyle::StandardPixmap picture) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text(caption));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setGeometry(x, 3, w, 33);
    return b;
}

} // namespace

// The order of calls matters: controls must exist before they are connected, and the connections
// must be in place before the stored state is loaded, because selecting the last game works
// through the radio buttons' signal. The services are held by reference and must outlive the
// window, whose destructor path still stores state.
MainWindow::MainWindow(Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(QStringLiteral("Lumatone95"));
    SetHelpContext(this, help::kMainWindow);
    UseDesignFont(this);
    buildControls();
    connectControls();
    FitCaptions(this);
    InstallHelpKey(this, [this](int context) { openHelp(context); });
    KeepTitlesWhole();
    // Runs last because it moves controls, fills lists and triggers switchGame. The dialogs are
    // still null at this point, so a first run can only note that setup is due.
    loadStoredState();
}

// The body runs before QWidget deletes the child controls, so the sliders, lists and check box can
// still be read here.
MainWindow::~MainWindow() {
    storeState();
}

// The window only keeps these pointers and does not delete the dialogs. Until this call they are
// null, which is why each use tests them first. Call it before the window is first activated,
// since that activation uses up the pending setup.
void MainWindow::attach(SetupDialog* setup, AboutDialog* about, ModFolderDialog* modFolder) {
    setup_ = setup;
    about_ = about;
    modFolder_ = modFolder;
}

// Places everything for the advanced view. toggleView later moves the bottom row and hides groups,
// so a changed position here may need the same change there.
void MainWindow::buildControls() {
    setFixedSize(kWindowWidth, kAdvancedHeight);

    buttonBar_ = named(new QFrame(this), "buttonBar");
    buttonBar_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    buttonBar_->setGeometry(0, 0, kWindowWidth, 39);
    setupButton_ =
        barButton(buttonBar_, "setupButton", "&Setup", 4, 75, QStyle::SP_FileDialogDetailedView);
    defaultButton_ =
        barButton(buttonBar_, "defaultButton", "&Default", 81, 75, QStyle::SP_BrowserReload);
    viewButton_ =
        barButton(buttonBar_, "viewButton", "&Advanced", 158, 85, QStyle::SP_TitleBarUnshadeButton);
    helpButton_ =
        barButton(buttonBar_, "helpButton", "&Help", 245, 75, QStyle::SP_DialogHelpButton);
    aboutButton_ =
        barButton(buttonBar_, "aboutButton", "A&bout", 322, 75, QStyle::SP_MessageBoxInformation);
    exitButton_ =
        barButton(buttonBar_, "exitButton", "E&xit", 399, 75, QStyle::SP_DialogCloseButton);

    bodyPanel_ = named(new QFrame(this), "bodyPanel");
    bodyPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    bodyPanel_->setGeometry(0, 40, kWindowWidth, 321);
    webPageButton_ = WebPageButton(bodyPanel_, 22, 14);

    // The game selection, the settings and the presets sit on the window over the body panel
    // at their window positions; only the mod group belongs to the panel.
    gameGroup_ = named(new QGroupBox(QStringLiteral(" Game selection: "), this), "gameGroup");
    gameGroup_->setGeometry(8, 120, 97, 89);
    gameGroup_->setStatusTip(QStringLiteral("Select game to change settings to"));
    SetHelpContext(gameGroup_, help::kGameSelection);
    gameChoice_ = new QButtonGroup(this);
    const char* games[] = {"Quake", "Quake II", "Hexen II"};
    // The button id is the game's number, so checkedId() can serve directly as the selected game.
    // Rows are 22 pixels apart: the tops are 20, 42 and 64, and the last ends at 84 inside the 89
    // pixel group.
    for (int i = 0; i < kGameCount; ++i) {
        gameButtons_[i] = new QRadioButton(text(games[i]), gameGroup_);
        gameButtons_[i]->setObjectName(QStringLiteral("gameButton%1").arg(i));
        gameButtons_[i]->setGeometry(8, 20 + 22 * i, 85, 20);
        gameChoice_->addButton(gameButtons_[i], i);
    }

    settingsGroup_ = new SettingsGroup(this);

    presetGroup_ = named(new QGroupBox(QStringLiteral(" Preset settings: "), this), "presetGroup");
    presetGroup_->setGeometry(8, 240, 465, 57);
    presetGroup_->setStatusTip(QStringLiteral("Manage custom settings"));
    presetList_ = named(new QComboBox(presetGroup_), "presetList");
    // Wide enough for the 30 characters an entry shows.
    presetList_->setGeometry(8, 22, 264, 24);
    presetList_->setStatusTip(QStringLiteral("Select saved setting from list"));
    newPresetButton_ = Button(presetGroup_, "newPresetButton", "&New", 278, 21, 58);
    newPresetButton_->setStatusTip(QStringLiteral("Make a new custom setting"));
    // Setup, Default and About keep their letters in the top bar; Save, Delete and Browse...
    // take another of their own, so every Alt key of the window reaches one control.
    savePresetButton_ = Button(presetGroup_, "savePresetButton", "Sa&ve", 339, 21, 58);
    savePresetButton_->setStatusTip(QStringLiteral("Save current setting"));
    deletePresetButton_ = Button(presetGroup_, "deletePresetButton", "De&lete", 400, 21, 58);
    deletePresetButton_->setStatusTip(QStringLiteral("Delete selected setting from list"));

    modGroup_ = named(new QGroupBox(QStringLiteral(" 'MOD'ification: "), bodyPanel_), "modGroup");
    modGroup_->setGeometry(8, 264, 465, 49);
    modBox_ = named(new QComboBox(modGroup_), "modBox");
    // The box is editable so a new name can be typed, and NoInsert stops Qt from adding that text
    // by itself on Enter. Names enter the list through addMod, which also decides their place.
    modBox_->setEditable(true);
    modBox_->setInsertPolicy(QComboBox::NoInsert);
    modBox_->setGeometry(8, 18, 145, 24);
    modBox_->installEventFilter(this);
    addModButton_ = Button(modGroup_, "addModButton", "&Add", 160, 17, 56);
    browseModButton_ = Button(modGroup_, "browseModButton", "B&rowse...", 222, 17, 80);
    startWithModBox_ = named(new QCheckBox(QStringLiteral("Start up with this mod"), modGroup_),
                             "startWithModBox");
    startWithModBox_->setGeometry(308, 18, 154, 24);

    lumatoneLabel_ = named(new QLabel(QStringLiteral("Lumatone"), this), "lumatoneLabel");
    QFont big = lumatoneLabel_->font();
    big.setPointSize(16);
    big.setBold(true);
    lumatoneLabel_->setFont(big);
    lumatoneLabel_->setGeometry(8, 368, 116, 26);
    applyButton_ = Button(this, "applyButton", "Apply new settings only", 128, 368, 169);
    applyButton_->setToolTip(QStringLiteral("Apply changes but don't start the game"));
    launchButton_ = Button(this, "launchButton", "Save settings and launch game", 304, 368, 169);
    launchButton_->setToolTip(QStringLiteral("Test the selected game with the new settings"));

    // These groups are siblings of the body panel and overlap its area, so they have to be above
    // it in the stacking order or the panel would cover them.
    gameGroup_->raise();
    settingsGroup_->raise();
    presetGroup_->raise();
}

void MainWindow::connectControls() {
    // A change of game toggles two buttons, the old one off and the new one on, so only the
    // checked one is acted on. The signal also comes from setChecked() in code, which lets
    // selectGame share this path with a click.
    connect(gameChoice_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) switchGame();
    });
    // The pointer is read at the click, not when connecting, so a dialog attached after
    // construction is found.
    connect(setupButton_, &QToolButton::clicked, this, [this] {
        if (setup_) services_.runModal(*setup_);
    });
    connect(defaultButton_, &QToolButton::clicked, this, &MainWindow::loadDefaultSetting);
    connect(viewButton_, &QToolButton::clicked, this, &MainWindow::toggleView);
    connect(helpButton_, &QToolButton::clicked, this, [this] { openHelp(0); });
    connect(aboutButton_, &QToolButton::clicked, this, [this] {
        if (about_) services_.runModal(*about_);
    });
    connect(exitButton_, &QToolButton::clicked, this, &QWidget::close);
    connect(webPageButton_, &QPushButton::clicked, this, [this] { OpenWebPage(services_); });
    // activated is sent only for a choice made by the user. Refilling the list or setting its
    // index in code therefore does not load a preset over the sliders.
    connect(presetList_, &QComboBox::activated, this, &MainWindow::loadPickedPreset);
    connect(newPresetButton_, &QPushButton::clicked, this, &MainWindow::newPreset);
    connect(savePresetButton_, &QPushButton::clicked, this, &MainWindow::savePreset);
    connect(deletePresetButton_, &QPushButton::clicked, this, &MainWindow::deletePreset);
    connect(addModButton_, &QPushButton::clicked, this, &MainWindow::addMod);
    connect(browseModButton_, &QPushButton::clicked, this, &MainWindow::browseMods);
    connect(applyButton_, &QPushButton::clicked, this, &MainWindow::applySettings);
    connect(launchButton_, &QPushButton::clicked, this, &MainWindow::launchGame);
}

// ---- start, first activation, exit

void MainWindow::loadStoredState() {
    logFile_ = QDir(services_.startFolder).filePath(text(kLogName));
    platform::IniStore reg = openStore();
    QString ignored;
    if (reg.readString(keys::kTop, keys::kSetup) != QLatin1String("1")) {
        services_.boxes.message(text(kConfigNotFoundMessage));
        setupPending_ = true;
        // A first run starts in the compact view.
        advanced_ = true;
        // toggleView flips the flag before using it, so true set above ends as false, the compact
        // view.
        toggleView();
        for (int game = 0; game < kGameCount; ++game)
            reg.writeString(GameSection(game), keys::kLastSetting, text(kFirstRunSetting));
        CreateLog(logFile_, true, &ignored);
        return;
    }
    shownGame_ = 0;
    CreateLog(logFile_, false, &ignored);
    // Set to the opposite of the stored view because toggleView flips it. A stored 1 gives false
    // here and ends as advanced; 0 or no value gives true and ends as compact.
    advanced_ = reg.readInteger(keys::kTop, keys::kAdvanced, 0) != 1;
    toggleView();
    // Must come before selectGame. switchGame first writes the sliders to the section of the shown
    // game, here 0, so without this load the sliders' initial values would replace that game's
    // stored setting.
    loadSetting(reg.readString(GameSection(0), keys::kLastSetting));
    // With 2 stored, switchGame writes game 0's setting back, then shows game 2. A stored 0 also
    // runs it, as no button is checked yet. A stored -1 or other number out of range leaves no
    // game selected.
    selectGame(reg.readInteger(keys::kTop, keys::kLastGame, 0));
    startWithModBox_->setChecked(reg.readBool(keys::kMods, keys::kStartMod, true));
    QStringList stored;
    for (int i = 0; i < kStoredMods; ++i)
        stored << reg.readString(keys::kMods, ItemName(i));
    // The -1 leaves no mod selected and the edit text blank after a start.
    setModList(LoadModList(stored), -1);
}

// The window is activated many times, so the flag lets this happen once. It is cleared before the
// dialog opens because closing the dialog activates the window again.
void MainWindow::firstActivation() {
    if (!setupPending_) return;
    setupPending_ = false;
    if (setup_) services_.runModal(*setup_);
}

// Stores what is not written as it changes: the current sliders, game, view and mods. Presets are
// absent because newPreset, savePreset and deletePreset write them at once.
void MainWindow::storeState() {
    platform::IniStore reg = openStore();
    const int game = selectedGame();
    // With no game selected there is no section to write to. The -1 is still stored as the last
    // game, and selectGame ignores it at the next start.
    if (game >= 0)
        reg.writeString(GameSection(game), keys::kLastSetting, settingsGroup_->setting());
    reg.writeInteger(keys::kTop, keys::kLastGame, game);
    reg.writeInteger(keys::kTop, keys::kAdvanced, advanced_ ? 1 : 0);
    reg.writeBool(keys::kMods, keys::kStartMod, startWithModBox_->isChecked());
    for (const auto& [position, name] : ModListWrites(modList()))
        reg.writeString(keys::kMods, ItemName(position), name);
    reg.sync();
}

// The activation is only observed here and still goes on to QWidget, while an event that
// HandleWhatsThis takes ends here.
bool MainWindow::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) firstActivation();
    if (HandleWhatsThis(this, e, [this](int context) { openHelp(context); })) return true;
    return QWidget::event(e);
}

// ---- the setting text

void MainWindow::loadSetting(const QString& setting, bool withName) {
    settingsGroup_->showSetting(ParseSetting(setting, withName).fields, selectedGame());
}

// ---- games

int MainWindow::selectedGame() const {
    return gameChoice_->checkedId();
}

// The range check guards the array index, as the number may come straight from the store. Choosing
// the game already selected does nothing.
void MainWindow::selectGame(int game) {
    if (game < 0 || game >= kGameCount || game == selectedGame()) return;
    gameButtons_[game]->setChecked(true);
}

// By now the radio button has already changed, so shownGame_ is what still tells whose values the
// sliders hold. Going from game 0 to 2 writes the sliders to section 0, sets shownGame_ to 2, then
// reads section 2.
void MainWindow::switchGame() {
    const int game = selectedGame();
    if (game < 0) return;
    platform::IniStore reg = openStore();
    // Has to happen before shownGame_ changes and before the new setting is loaded, or one game's
    // values would be stored under the other or lost.
    reg.writeString(GameSection(shownGame_), keys::kLastSetting, settingsGroup_->setting());
    shownGame_ = game;
    loadSetting(reg.readString(GameSection(game), keys::kLastSetting));
    settingsGroup_->updateModulateState(selectedGame());
    loadPresetList();
}

// Changes only the sliders. The stored last setting is replaced later, when switchGame or
// storeState writes them.
void MainWindow::loadDefaultSetting() {
    const int game = selectedGame();
    if (game < 0) return;
    const QString question =
        QStringLiteral("Are you sure you want to overwrite current setting for ") +
        GameSection(game) + QStringLiteral(" and load the default one?");
    platform::Answer answer;
    // The help button opens the help and leaves the question waiting for Yes or No.
    while ((answer = services_.boxes.question(question, true)) == platform::Answer::Help)
        ShowHelp(services_, this, help::kDefaultQuestion, true);
    if (answer != platform::Answer::Yes) return;
    loadSetting(DefaultSetting(game));
}

// ---- presets

void MainWindow::loadPresetList() {
    platform::IniStore reg = openStore();
    presets_ = LoadPresetList(ReadPresetSlots(reg, GameSection(selectedGame())));
    showPresetList(-1);
}

// Shows presets_ as it stands, so fill that first. Pass a row, not a slot number, or -1 for no
// selection.
void MainWindow::showPresetList(int selected) {
    presetList_->clear();
    for (const PresetEntry& e : presets_)
        presetList_->addItem(e.text);
    presetList_->setCurrentIndex(selected);
}

// A row in the box is not a slot number; presets_ links the two. The slots are read again from the
// store, and LookupPreset settles the slot from the row's text and remembered number. When it
// finds none, the sliders stay as they are.
void MainWindow::loadPickedPreset() {
    const int position = presetList_->currentIndex();
    if (position < 0 || position >= static_cast<int>(presets_.size())) return;
    const QString section = GameSection(selectedGame());
    platform::IniStore reg = openStore();
    const PresetSlots slotTexts = ReadPresetSlots(reg, section);
    const std::optional<int> slot = LookupPreset(slotTexts, presetList_->itemText(position),
                                                 presets_[static_cast<std::size_t>(position)].slot);
    if (!slot) return;
    // Slots count from 1 and the array from 0, so slot 3 is slotTexts[2].
    loadSetting(slotTexts[*slot - 1], true);
    settingsGroup_->updateModulateState(selectedGame());
}

// NewPreset decides the slot and text from the current slots; this method only asks, shows its
// messages and writes the result. Cancelling the input box leaves everything unchanged.
void MainWindow::newPreset() {
    const int game = selectedGame();
    if (game < 0) return;
    const std::optional<QString> description =
        services_.boxes.input(QStringLiteral("Create new setting"),
                              QStringLiteral("Enter a description"), QStringLiteral("Untitled"));
    if (!description) return;
    const QString section = GameSection(game);
    platform::IniStore reg = openStore();
    const PresetSlots slotTexts = ReadPresetSlots(reg, section);
    const NewPresetResult r = NewPreset(slotTexts, *description, settingsGroup_->setting());
    for (const QString& m : r.messages)
        services_.boxes.message(m);
    // Slot 0 means that nothing is to be stored. The messages come before this test so that they
    // are shown in that case too.
    if (r.slot == 0) return;
    reg.writeString(section, SlotName(r.slot), r.slotText);
    presets_ = LoadPresetList(ReadPresetSlots(reg, section));
    // The list has been rebuilt, so the new entry's row is looked up from its slot before it is
    // selected.
    showPresetList(PositionOfSlot(presets_, r.slot));
}

void MainWindow::savePreset() {
    const QString setting = settingsGroup_->setting();
    const QString section = GameSection(selectedGame());
    const int position = presetList_->currentIndex();
    // Covers both no selection (-1) and a row beyond presets_, which would otherwise index outside
    // the vector.
    if (position < 0 || position >= static_cast<int>(presets_.size())) {
        services_.boxes.message(text(kNoSaveSlotMessage));
        return;
    }
    if (services_.boxes.question(QStringLiteral("Overwrite selected slot?"), false) !=
        platform::Answer::Yes)
        return;
    const int slot = presets_[static_cast<std::size_t>(position)].slot;
    platform::IniStore reg = openStore();
    // The slot's old text is handed over together with the row's text and the new setting, so
    // SavedPresetText can build the replacement from all three. The list is not rebuilt, so the
    // row stays selected.
    const QString stored = reg.readString(section, SlotName(slot));
    reg.writeString(section, SlotName(slot),
                    SavedPresetText(stored, presetList_->itemText(position), setting));
}

void MainWindow::deletePreset() {
    const int position = presetList_->currentIndex();
    if (position < 0 || position >= static_cast<int>(presets_.size())) {
        services_.boxes.message(text(kNoDeleteSlotMessage));
        return;
    }
    // The same text is used for the question and for finding the slot, so the entry removed is the
    // one the user was asked about.
    const QString entry = presetList_->itemText(position);
    if (services_.boxes.question(QStringLiteral("Really delete ") + entry + QLatin1Char('?'),
                                 false) != platform::Answer::Yes)
        return;
    const QString section = GameSection(selectedGame());
    platform::IniStore reg = openStore();
    const PresetSlots slotTexts = ReadPresetSlots(reg, section);
    const std::optional<int> slot =
        LookupPreset(slotTexts, entry, presets_[static_cast<std::size_t>(position)].slot);
    if (!slot) return;
    // DeletePreset returns a complete new set of slots, and the old set goes along to the writer.
    // Slot numbers kept in presets_ may no longer hold after this, so the list is loaded again.
    WritePresetSlots(reg, section, slotTexts, DeletePreset(slotTexts, *slot));
    loadPresetList();
}

// ---- mods

QStringList MainWindow::modList() const {
    QStringList list;
    for (int i = 0; i < modBox_->count(); ++i)
        list << modBox_->itemText(i);
    return list;
}

void MainWindow::setModList(const QStringList& list, int selected) {
    modBox_->clear();
    modBox_->addItems(list);
    // Qt selects the first row when items are added to an empty combo box, so the index has to be
    // set after the items, also when it is -1.
    modBox_->setCurrentIndex(selected);
    if (selected < 0) modBox_->setEditText(QString());
}

std::optional<QString> MainWindow::selectedMod() const {
    // Text typed into the box but not added selects nothing.
    const int index = modBox_->currentIndex();
    // Typing in an editable box can leave the index on the earlier row, so the row's text is
    // compared with the visible text. With "abc" selected and "abcd" typed, the two differ and no
    // mod is returned.
    if (index < 0 || modBox_->itemText(index) != modBox_->currentText()) return std::nullopt;
    return modBox_->itemText(index);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    // While the mod box has the focus, Add is the default button and Enter adds the name.
    if (watched == modBox_) {
        if (e->type() == QEvent::FocusIn) addModButton_->setDefault(true);
        // Not every loss of focus counts: LeavesControl decides from the event whether the user
        // has really left the box, and otherwise Add stays the default.
        if (e->type() == QEvent::FocusOut && LeavesControl(static_cast<QFocusEvent*>(e)))
            addModButton_->setDefault(false);
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Qt presses a default button on Enter only in a QDialog, and this window is a plain
            // QWidget, so the key is handled here. Returning true keeps the box from handling it
            // as well. addMod clears the default, so a second Enter does not add again until the
            // box regains focus.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && addModButton_->isDefault()) {
                addMod();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

// An empty name is ignored. The list is replaced by the one AddMod returns and its second row,
// index 1, is selected, so this relies on AddMod putting the name there.
void MainWindow::addMod() {
    const QString name = modBox_->currentText();
    if (name.isEmpty()) return;
    setModList(AddMod(modList(), name), 1);
    addModButton_->setDefault(false);
}

void MainWindow::browseMods() {
    const int game = selectedGame();
    if (game < 0) return;
    platform::IniStore reg = openStore();
    // An empty path means that the game has not been set up, so there is no folder to browse and
    // the user is told so.
    const QString path = reg.readString(GameSection(game), keys::kPath);
    if (path.isEmpty()) {
        services_.boxes.message(GameNotAvailableMessage(GameSection(game)));
        return;
    }
    folderPath_ = GameFolder(game, path, services_.gamePlaces);
    // A game started without a folder runs in the current one, so its mods live there.
    if (folderPath_.isEmpty())
        folderPath_ = QDir::toNativeSeparators(QDir::currentPath()) + PathSeparator();
    if (!modFolder_) return;
    // The dialog must be given its folder before it is run, because runModal receives only the
    // dialog itself.
    modFolder_->start(folderPath_);
    services_.runModal(*modFolder_);
}

// ---- views, help, web page

void MainWindow::toggleView() {
    advanced_ = !advanced_;
    presetGroup_->setVisible(advanced_);
    modGroup_->setVisible(advanced_);
    bodyPanel_->resize(kWindowWidth, advanced_ ? 321 : 200);
    const int top = advanced_ ? 368 : 245;
    lumatoneLabel_->move(lumatoneLabel_->x(), top);
    applyButton_->move(applyButton_->x(), top);
    launchButton_->move(launchButton_->x(), top);
    setFixedSize(kWindowWidth, advanced_ ? kAdvancedHeight : kCompactHeight);
    // The button names the view that a click leads to, not the one being shown.
    viewButton_->setText(advanced_ ? QStringLiteral("Compact") : QStringLiteral("Advanced"));
}

// The Help button passes 0, while the help key and the What's This handler pass the context they
// were given.
void MainWindow::openHelp(int context) {
    ShowHelp(services_, this, context);
}

// ---- launching

void MainWindow::applySettings() {
    if (RunTool(services_, logFile_, launchChoice()) == ToolRun::Started)
        services_.boxes.message(text(kDoneMessage));
}

void MainWindow::launchGame() {
    // Taken once, so the tool and the game work from the same values even if a message box is
    // shown between them.
    const LaunchChoice choice = launchChoice();
    if (RunTool(services_, logFile_, choice) != ToolRun::Stopped)
        RunGame(services_, logFile_, choice);
}

// Copies the current choices for RunTool and RunGame, which then need no access to the controls.
// The game number is passed on as it is, including -1. The preset is empty when no row is
// selected, and the mod has no value when the typed text was not added.
LaunchChoice MainWindow::launchChoice() const {
    LaunchChoice c;
    c.game = selectedGame();
    c.preset = presetList_->currentIndex() >= 0 ? presetList_->currentText() : QString();
    c.intensity = settingsGroup_->intensityText();
    c.gamma = settingsGroup_->gammaText();
    c.modulate = settingsGroup_->modulateText();
    c.saturation = settingsGroup_->saturation();
    c.fullbrights = settingsGroup_->fullbrights();
    c.mod = selectedMod();
    c.withMod = startWithModBox_->isChecked();
    return c;
}

} // namespace palette
