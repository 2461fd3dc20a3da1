// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: game switching, sliders, presets, mods, the two views, help and launches.
#include "palette/mainform.h"

#include "palette/aboutform.h"
#include "palette/fit.h"
#include "palette/helpcontext.h"
#include "palette/helpwindow.h"
#include "palette/keys.h"
#include "palette/launch.h"
#include "palette/links.h"
#include "palette/modform.h"
#include "palette/mods.h"
#include "palette/pictures.h"
#include "palette/settingtext.h"
#include "palette/setupform.h"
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
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

namespace palette {

namespace {
// Builds the window at fixed positions and moves a setting between the store, the text CurSetting
// and the controls. To save, BuildSetting gathers the controls into CurSetting; to load,
// ParseSetting splits CurSetting into text members and ShowSetting puts those on the controls, in
// that order. Switching games saves the setting on screen under the game left behind before
// loading the next. The preset rows run parallel to presets_, which maps a row to its slot in the
// store. For a launch RunTool comes before RunGame, which uses the mod directory RunTool left in
// ModDir.
QString text(const char* s) {
    return QString::fromLatin1(s);
}

platform::IniStore openStore() {
    return platform::IniStore(text(keys::kStore));
}

// Hands the widget back with its own type, so that creating, naming and assigning fit in one
// expression.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
    auto* l = named(new QLabel(text(caption), parent), name);
    l->setGeometry(x, y, w, 17);
    return l;
}

// Positions start at 1, not 0. The page step equals the tick distance, so paging moves a slider of
// 100 positions by 10 and one of 10 positions by 1.
QSlider* slider(QWidget* parent, const char* name, int max, int tick, int x, int y, int w) {
    auto* s = named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(1, max);
    s->setValue(1);
    s->setTickPosition(QSlider::TicksBelow);
    s->setTickInterval(tick);
    s->setPageStep(tick);
    s->setGeometry(x, y, w, 32);
    return s;
}

QToolButton* speedButton(QWidget* parent, const char* name, const char* caption, int x, int w,
                         QStyle::StandardPixmap picture) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text(caption));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setIcon(parent->style()->standardIcon(picture));
    b->setGeometry(x, 3, w, 33);
    return b;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int x, int y, int w) {
    auto* b = named(new QPushButton(text(caption), parent), name);
    b->setGeometry(x, y, w, 25);
    // No button becomes the default by itself; Button8 is made the default by hand while the mod
    // box has the focus.
    b->setAutoDefault(false);
    return b;
}

// Focus that moves inside the window counts as leaving a control; a window that loses the
// focus as a whole, or a drop-down opening, does not.
bool leavesControl(const QFocusEvent* e) {
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}
} // namespace

QString GameNotAvailableMessage(const QString& section) {
    return QStringLiteral("Game not available.\rIf you do have ") + section +
           QStringLiteral(" installed, please specify its") + QStringLiteral("\r") +
           QStringLiteral("path in the setup form.");
}

QString StartFailedMessage(const QString& what, const QString& file, const QString& reason) {
    return what + QStringLiteral(" could not be started.\rFile: ") +
           (file.isEmpty() ? QStringLiteral("(none is set in the setup form)") : file) +
           QStringLiteral("\rReason: ") + reason;
}

QString StartFailedLogLine(const QString& reason) {
    return QStringLiteral("Start failed: ") + reason;
}

// The order matters: the controls must exist before their captions are fitted, and FormCreate
// comes last because it fills them from the store. The other forms are not known yet at this
// point, so a first run only marks that the setup form is due and FormActivate opens it later.
TForm1::TForm1(Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Lumatone95"));
    SetHelpContext(this, help::kMainWindow);
    UseDesignFont(this);
    buildControls();
    FitCaptions(this);
    InstallHelpKey(this, [this](int context) { openHelp(context); });
    KeepTitlesWhole();
    FormCreate();
}

// The child widgets are still alive here, since QWidget's destructor deletes them only after this
// body has run. FormDestroy depends on that, because it reads the final state from the controls.
TForm1::~TForm1() {
    FormDestroy();
}

// Call this before the window is first activated: FormActivate clears the first-run mark even when
// there is no setup form to open. The pointers are tested before each use, so without this call
// the buttons for the other forms open nothing.
void TForm1::attach(TForm2* setup, TForm3* about, TForm4* modChooser) {
    setup_ = setup;
    about_ = about;
    modChooser_ = modChooser;
}

// Creates the controls in the advanced layout; SpeedButton2Click later moves and hides them for
// the chosen view. The signals are connected at the very end, so the starting values given to the
// sliders run no handler.
void TForm1::buildControls() {
    setFixedSize(kFormWidth, kAdvancedHeight);

    Panel2 = named(new QFrame(this), "Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setGeometry(0, 0, kFormWidth, 39);
    BitBtn1 = speedButton(Panel2, "BitBtn1", "&Setup", 4, 75, QStyle::SP_FileDialogDetailedView);
    BitBtn5 = speedButton(Panel2, "BitBtn5", "&Default", 81, 75, QStyle::SP_BrowserReload);
    SpeedButton2 =
        speedButton(Panel2, "SpeedButton2", "&Advanced", 158, 85, QStyle::SP_TitleBarUnshadeButton);
    BitBtn2 = speedButton(Panel2, "BitBtn2", "&Help", 245, 75, QStyle::SP_DialogHelpButton);
    BitBtn3 = speedButton(Panel2, "BitBtn3", "A&bout", 322, 75, QStyle::SP_MessageBoxInformation);
    SpeedButton1 =
        speedButton(Panel2, "SpeedButton1", "E&xit", 399, 75, QStyle::SP_DialogCloseButton);

    Panel1 = named(new QFrame(this), "Panel1");
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel1->setGeometry(0, 40, kFormWidth, 321);
    Button5 = named(new QPushButton(Panel1), "Button5");
    Button5->setGeometry(22, 14, 59, 59);
    Button5->setIcon(LumatonePicture(48));
    Button5->setIconSize(QSize(48, 48));
    Button5->setFlat(true);
    Button5->setAutoDefault(false);
    Button5->setToolTip(QStringLiteral("Visit Lumatone Web Page"));

    // The game selection, the settings and the presets sit on the window over Panel1 at their
    // window positions; only the mod group belongs to Panel1.
    GameG = named(new QGroupBox(QStringLiteral(" Game selection: "), this), "GameG");
    GameG->setGeometry(8, 120, 97, 89);
    GameG->setStatusTip(QStringLiteral("Select game to change settings to"));
    SetHelpContext(GameG, help::kGameSelection);
    gameButtons_ = new QButtonGroup(this);
    const char* games[] = {"Quake", "Quake II", "Hexen II"};
    // The loop index becomes the button's id in the group, so a checked id is also the game number
    // used for sections. The rows sit at 20, 42 and 64 inside a box 89 high.
    for (int i = 0; i < kGameCount; ++i) {
        gameItems[i] = new QRadioButton(text(games[i]), GameG);
        gameItems[i]->setObjectName(QStringLiteral("GameG%1").arg(i));
        gameItems[i]->setGeometry(8, 20 + 22 * i, 85, 20);
        gameButtons_->addButton(gameItems[i], i);
    }

    GroupBox2 = named(new QGroupBox(QStringLiteral(" Settings: "), this), "GroupBox2");
    GroupBox2->setGeometry(112, 48, 361, 185);
    SetHelpContext(GroupBox2, help::kSettings);
    Label1 = label(GroupBox2, "Label1", "Intensity:", 10, 30, 86);
    TrackBar1 = slider(GroupBox2, "TrackBar1", 100, 10, 98, 22, 212);
    Label5 = label(GroupBox2, "Label5", "1", 316, 30, 40);
    Label2 = label(GroupBox2, "Label2", "Gamma:", 10, 70, 86);
    TrackBar2 = slider(GroupBox2, "TrackBar2", 10, 1, 98, 62, 212);
    Label6 = label(GroupBox2, "Label6", "0.1", 316, 70, 40);
    Label3 = label(GroupBox2, "Label3", "Saturation:", 10, 110, 86);
    TrackBar4 = slider(GroupBox2, "TrackBar4", 4, 1, 98, 102, 80);
    Label8 = label(GroupBox2, "Label8", "None", 182, 110, 50);
    fullb = named(new QCheckBox(QStringLiteral("Modify fullbrights"), GroupBox2), "fullb");
    fullb->setGeometry(234, 106, 124, 24);
    Label4 = label(GroupBox2, "Label4", "GL_ Modulate:", 10, 150, 86);
    Label4->setStatusTip(QStringLiteral("Luminesence"));
    TrackBar3 = slider(GroupBox2, "TrackBar3", 100, 10, 98, 142, 212);
    Label7 = label(GroupBox2, "Label7", "1", 316, 150, 40);
    SetHelpContext(TrackBar1, help::kIntensity);
    SetHelpContext(TrackBar2, help::kGamma);
    SetHelpContext(TrackBar4, help::kSaturation);
    SetHelpContext(fullb, help::kFullbrights);
    SetHelpContext(TrackBar3, help::kModulate);

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Preset settings: "), this), "GroupBox1");
    GroupBox1->setGeometry(8, 240, 465, 57);
    GroupBox1->setStatusTip(QStringLiteral("Manage custom settings"));
    ComboBox1 = named(new QComboBox(GroupBox1), "ComboBox1");
    // Wide enough for the 30 characters an entry shows.
    ComboBox1->setGeometry(8, 22, 264, 24);
    ComboBox1->setStatusTip(QStringLiteral("Select saved setting from list"));
    Button1 = button(GroupBox1, "Button1", "&New", 278, 21, 58);
    Button1->setStatusTip(QStringLiteral("Make a new custom setting"));
    // Setup, Default and About keep their letters in the top bar; Save, Delete and Browse...
    // take another of their own, so every Alt key of the window reaches one control.
    Button2 = button(GroupBox1, "Button2", "Sa&ve", 339, 21, 58);
    Button2->setStatusTip(QStringLiteral("Save current setting"));
    Button6 = button(GroupBox1, "Button6", "De&lete", 400, 21, 58);
    Button6->setStatusTip(QStringLiteral("Delete selected setting from list"));

    GroupBox3 = named(new QGroupBox(QStringLiteral(" 'MOD'ification: "), Panel1), "GroupBox3");
    // These coordinates count from Panel1, whose top is at 40: 264 here is 304 in the window, just
    // under GroupBox1, which ends at 240 + 57 = 297.
    GroupBox3->setGeometry(8, 264, 465, 49);
    ComboBox2 = named(new QComboBox(GroupBox3), "ComboBox2");
    ComboBox2->setEditable(true);
    // Return must not add typed text to the list on its own; new names go through Button8Click,
    // which rebuilds the whole list.
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setGeometry(8, 18, 145, 24);
    // The filter lets the form see the box's focus changes and its Return key without a subclass.
    ComboBox2->installEventFilter(this);
    Button8 = button(GroupBox3, "Button8", "&Add", 160, 17, 56);
    Button7 = button(GroupBox3, "Button7", "B&rowse...", 222, 17, 80);
    CheckBox1 =
        named(new QCheckBox(QStringLiteral("Start up with this mod"), GroupBox3), "CheckBox1");
    CheckBox1->setGeometry(308, 18, 154, 24);

    Label9 = named(new QLabel(QStringLiteral("Lumatone"), this), "Label9");
    QFont big = Label9->font();
    big.setPointSize(16);
    big.setBold(true);
    Label9->setFont(big);
    Label9->setGeometry(8, 368, 116, 26);
    Button3 = button(this, "Button3", "Apply new settings only", 128, 368, 169);
    Button3->setToolTip(QStringLiteral("Apply changes but don't start the game"));
    Button4 = button(this, "Button4", "Save settings and launch game", 304, 368, 169);
    Button4->setToolTip(QStringLiteral("Test the selected game with the new settings"));

    // These three are siblings of Panel1 and cover part of its area, so they have to stay above it
    // in the stacking order.
    GameG->raise();
    GroupBox2->raise();
    GroupBox1->raise();

    // A change of game toggles two buttons, the old one off and the new one on. Reacting only to
    // the checked one runs GameGClick once per change. The signal also comes when selectGame
    // checks a button, which is how the start loads the last game.
    connect(gameButtons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) GameGClick();
    });
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(TrackBar2, &QSlider::valueChanged, this, &TForm1::TrackBar2Change);
    connect(TrackBar3, &QSlider::valueChanged, this, &TForm1::TrackBar3Change);
    connect(TrackBar4, &QSlider::valueChanged, this, &TForm1::TrackBar4Change);
    // This signal comes from the user only, so ShowSetting can set the box without blocking it as
    // it does the sliders.
    connect(fullb, &QCheckBox::clicked, this, &TForm1::fullbClick);
    connect(BitBtn1, &QToolButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn5, &QToolButton::clicked, this, &TForm1::BitBtn5Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(BitBtn2, &QToolButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn3, &QToolButton::clicked, this, &TForm1::BitBtn3Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    // Only a choice by the user emits this signal. Refilling the list or selecting a new entry
    // from code therefore does not load a preset over the controls.
    connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
    connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
}

// ---- start, first activation, exit

void TForm1::FormCreate() {
    LogFile = QDir(services_.startFolder).filePath(text(kLogName));
    platform::IniStore reg = openStore();
    QString ignored;
    // Anything other than "1", a missing key included, counts as a first run.
    if (reg.readString(keys::kTop, keys::kSetup) != QLatin1String("1")) {
        services_.boxes.message(text(kConfigNotFoundMessage));
        setupTag_ = 1;
        // SpeedButton2Click flips the tag, so 1 here ends as 0 and the window starts in the
        // compact view.
        advancedTag_ = 1;
        SpeedButton2Click();
        // Each game gets a starting text now, so that switching to it later finds a setting to
        // parse.
        for (int game = 0; game < kGameCount; ++game)
            reg.writeString(palette::GameSection(game), keys::kLastSetting, text(kFirstRunSetting));
        // A first run empties an existing log. Failure is ignored here; a log that cannot be
        // written is reported when a launch tries to append to it.
        CreateLog(LogFile, true, &ignored);
        // No game is checked after a first run, so a launch asks for one until the user selects
        // it.
        return;
    }
    // Game 0 is loaded before the last game is selected. The selection below runs GameGClick,
    // which first saves the controls under shownGame_; with game 0 on screen, that writes game 0's
    // values back to its own section.
    shownGame_ = 0;
    CreateLog(LogFile, false, &ignored);
    CurSetting = reg.readString(palette::GameSection(0), keys::kLastSetting);
    // The opposite of the wanted view is set because the next call flips it: a stored 1 becomes 0
    // here and 1 again after the call, which is the advanced view.
    advancedTag_ = reg.readInteger(keys::kTop, keys::kAdvanced, 0) == 1 ? 0 : 1;
    SpeedButton2Click();
    ParseSetting();
    ShowSetting();
    // The stored number can be -1 when the window was closed without a selection; selectGame
    // ignores that and leaves no game checked.
    selectGame(reg.readInteger(keys::kTop, keys::kLastGame, 0));
    CheckBox1->setChecked(reg.readBool(keys::kMods, keys::kStartMod, true));
    QStringList stored;
    for (int i = 0; i < kStoredMods; ++i)
        stored << reg.readString(keys::kMods, ItemName(i));
    // The stored mods fill the list, but none is selected at the start.
    setModList(LoadModList(stored), -1);
}

void TForm1::FormActivate() {
    if (setupTag_ != 1) return;
    // The mark is cleared before the dialog runs, because closing the dialog activates this window
    // again and would otherwise open it a second time.
    setupTag_ = 0;
    if (setup_) services_.runModal(*setup_);
}

void TForm1::FormDestroy() {
    platform::IniStore reg = openStore();
    // The controls hold the latest values, so the setting text is rebuilt from them before it is
    // written.
    BuildSetting();
    const int game = selectedGame();
    // Without a selected game there is no section to write to and the setting is dropped; the -1
    // itself is still stored as the last game.
    if (game >= 0) reg.writeString(palette::GameSection(game), keys::kLastSetting, CurSetting);
    reg.writeInteger(keys::kTop, keys::kLastGame, game);
    reg.writeInteger(keys::kTop, keys::kAdvanced, advancedTag_);
    reg.writeBool(keys::kMods, keys::kStartMod, CheckBox1->isChecked());
    for (const auto& [position, name] : ModListWrites(modList()))
        reg.writeString(keys::kMods, ItemName(position), name);
    // Pushes the changes out before the store object goes away.
    reg.sync();
}

bool TForm1::event(QEvent* e) {
    // Activation is only observed; the event still goes on to the base class unless the help
    // handling below takes it.
    if (e->type() == QEvent::WindowActivate) FormActivate();
    if (HandleWhatsThis(this, e, [this](int context) { openHelp(context); })) return true;
    return QWidget::event(e);
}

// ---- the setting text and the sliders

void TForm1::BuildSetting() {
    // The first three values come from the label texts, not the slider positions, because after
    // loading the labels keep the stored texts, which a slider position need not match. The
    // namespace is spelled out since the member of the same name would hide the function.
    CurSetting = palette::BuildSetting(Label5->text(), Label6->text(), Label7->text(),
                                       TrackBar4->value(), fullb->isChecked());
}

void TForm1::ParseSetting() {
    // presetFlag_ tells which kind of text CurSetting holds: at 1 it came from a preset slot and
    // yields a preset name as well. Whoever loads a slot must set the flag just before this call.
    const ParsedSetting p = palette::ParseSetting(CurSetting, presetFlag_ == 1);
    if (presetFlag_ == 1) PresetName = p.presetName;
    IntensityText = p.fields.intensity;
    GammaText = p.fields.gamma;
    ModulateText = p.fields.modulate;
    SaturationText = p.fields.saturation;
    FullbrightText = p.fields.fullbright;
    // The flag is good for one call, so the next game setting is not read as a preset.
    presetFlag_ = 0;
}

void TForm1::ShowSetting() {
    const ShownSetting s = palette::ShowSetting(
        {IntensityText, GammaText, ModulateText, SaturationText, FullbrightText}, selectedGame());
    // Loading is no user move: the labels keep the stored texts.
    const QSignalBlocker b1(TrackBar1), b2(TrackBar2), b3(TrackBar3), b4(TrackBar4);
    // The sliders' signals are blocked up to the end of the function; otherwise each setValue
    // would run its change handler and replace the label text with one made from the position.
    TrackBar1->setValue(s.intensityPosition);
    Label5->setText(s.intensityLabel);
    TrackBar2->setValue(s.gammaPosition);
    Label6->setText(s.gammaLabel);
    // The member takes over the text that is shown, so it agrees with Label7 and with what the
    // next BuildSetting reads.
    ModulateText = s.modulateLabel;
    TrackBar3->setValue(s.modulatePosition);
    Label7->setText(s.modulateLabel);
    TrackBar4->setValue(s.saturationPosition);
    Label8->setText(s.saturationLabel);
    fullb->setChecked(s.fullbrights);
}

void TForm1::UpdateModulateState() {
    // Only Quake II uses this slider. For the other games it is disabled but keeps its value,
    // which still goes into the setting text and the tool's parameters.
    const bool on = selectedGame() == kQuake2;
    TrackBar3->setEnabled(on);
    Label4->setEnabled(on);
    Label7->setEnabled(on);
}

// The label is where the value lives: BuildSetting and RunTool read it, so moving the slider
// replaces a loaded text with the one for the new position. The handlers of TrackBar2 and
// TrackBar3 work the same way.
void TForm1::TrackBar1Change() {
    Label5->setText(PositionToLabel(TrackBar1->value()));
}

void TForm1::TrackBar2Change() {
    Label6->setText(PositionToLabel(TrackBar2->value()));
}

void TForm1::TrackBar3Change() {
    Label7->setText(PositionToLabel(TrackBar3->value()));
}

// Here the label is only a word for the user; the slider's position is what is saved and handed to
// the tool.
void TForm1::TrackBar4Change() {
    Label8->setText(SaturationWord(TrackBar4->value()));
}

// The box's state is read whenever the setting text is built; a click changes nothing else.
void TForm1::fullbClick() {}

// ---- games

int TForm1::selectedGame() const {
    // Gives -1 while no button is checked; callers test for a negative value before using it as a
    // game number.
    return gameButtons_->checkedId();
}

void TForm1::selectGame(int game) {
    // The number may come straight from the store, so anything outside the known games is ignored.
    // Selecting the current game again does nothing.
    if (game < 0 || game >= kGameCount || game == selectedGame()) return;
    gameItems[game]->setChecked(true);
}

// Runs after the new button is checked, while the controls still show the previous game.
// selectedGame() is thus the game to load and shownGame_ the one to save: going from Quake to
// Hexen II writes section 0, then reads section 2.
void TForm1::GameGClick() {
    const int game = selectedGame();
    if (game < 0) return;
    platform::IniStore reg = openStore();
    // This has to come before ShowSetting, which overwrites the labels and would lose the values
    // of the game being left.
    BuildSetting();
    reg.writeString(palette::GameSection(shownGame_), keys::kLastSetting, CurSetting);
    shownGame_ = game;
    CurSetting = reg.readString(palette::GameSection(game), keys::kLastSetting);
    ParseSetting();
    ShowSetting();
    UpdateModulateState();
    // loadPresetList reads the slots of GameSection, so the member must name the new game first.
    GameSection = palette::GameSection(game);
    loadPresetList();
}

void TForm1::BitBtn5Click() {
    const int game = selectedGame();
    if (game < 0) return;
    GameSection = palette::GameSection(game);
    const QString question =
        QStringLiteral("Are you sure you want to overwrite current setting for ") + GameSection +
        QStringLiteral(" and load the default one?");
    platform::Answer answer;
    // The help button opens the help and leaves the question waiting for Yes or No.
    while ((answer = services_.boxes.question(question, true)) == platform::Answer::Help)
        ShowHelp(services_, this, help::kDefaultQuestion, true);
    if (answer != platform::Answer::Yes) return;
    // Only the controls change here. The default reaches the store when the user switches games or
    // closes the window.
    CurSetting = DefaultSetting(game);
    ParseSetting();
    ShowSetting();
}

// ---- presets

void TForm1::loadPresetList() {
    platform::IniStore reg = openStore();
    // presets_ and the rows of ComboBox1 are filled together in the same order; row n belongs to
    // presets_[n], whose slot tells where it is stored. Changing one without the other would make
    // Save and Delete reach the wrong slot.
    presets_ = LoadPresetList(ReadPresetSlots(reg, GameSection));
    ComboBox1->clear();
    for (const PresetEntry& e : presets_)
        ComboBox1->addItem(e.text);
    // Qt selects the first entry added to an empty box, so the selection is taken back to show
    // that no preset is loaded.
    ComboBox1->setCurrentIndex(-1);
}

void TForm1::ComboBox1Change() {
    const int position = ComboBox1->currentIndex();
    if (position < 0 || position >= static_cast<int>(presets_.size())) return;
    presetFlag_ = 1;
    GameSection = palette::GameSection(selectedGame());
    PresetName = ComboBox1->itemText(position);
    platform::IniStore reg = openStore();
    const PresetSlots slotTexts = ReadPresetSlots(reg, GameSection);
    // The slots were read afresh from the store, so the row's name and its remembered slot are
    // checked against those texts instead of being taken for granted.
    const std::optional<int> slot =
        LookupPreset(slotTexts, PresetName, presets_[static_cast<std::size_t>(position)].slot);
    // The flag must not stay set when nothing is loaded, or the next game setting would be parsed
    // as a preset.
    if (!slot) {
        presetFlag_ = 0;
        return;
    }
    // Slots count from 1 and the array from 0, so slot 1 is slotTexts[0].
    CurSetting = slotTexts[*slot - 1];
    ParseSetting();
    ShowSetting();
    UpdateModulateState();
}

void TForm1::Button1Click() {
    const int game = selectedGame();
    if (game < 0) return;
    const std::optional<QString> description =
        services_.boxes.input(QStringLiteral("Create new setting"),
                              QStringLiteral("Enter a description"), QStringLiteral("Untitled"));
    // No value means the input was cancelled; nothing has been changed up to here.
    if (!description) return;
    GameSection = palette::GameSection(game);
    platform::IniStore reg = openStore();
    const PresetSlots slotTexts = ReadPresetSlots(reg, GameSection);
    BuildSetting();
    const NewPresetResult r = NewPreset(slotTexts, *description, CurSetting);
    // Messages can accompany a success as well as a refusal, so they are shown before the slot is
    // looked at.
    for (const QString& m : r.messages)
        services_.boxes.message(m);
    // Slot 0 means the preset was not stored; real slots start at 1.
    if (r.slot == 0) return;
    reg.writeString(GameSection, SlotName(r.slot), r.slotText);
    presets_ = LoadPresetList(ReadPresetSlots(reg, GameSection));
    ComboBox1->clear();
    for (const PresetEntry& e : presets_)
        ComboBox1->addItem(e.text);
    // Selects the new row by its slot, as its position in the list need not equal the slot number.
    // The controls already show this setting, so nothing has to be loaded.
    ComboBox1->setCurrentIndex(PositionOfSlot(presets_, r.slot));
}

void TForm1::Button2Click() {
    BuildSetting();
    GameSection = palette::GameSection(selectedGame());
    const int position = ComboBox1->currentIndex();
    // Covers both an empty selection, which gives -1, and a row that has no entry in presets_.
    if (position < 0 || position >= static_cast<int>(presets_.size())) {
        services_.boxes.message(text(kNoSaveSlotMessage));
        return;
    }
    if (services_.boxes.question(QStringLiteral("Overwrite selected slot?"), false) !=
        platform::Answer::Yes)
        return;
    const int slot = presets_[static_cast<std::size_t>(position)].slot;
    platform::IniStore reg = openStore();
    // The old text of the slot is read back because SavedPresetText needs it along with the entry
    // as shown and the new setting.
    const QString stored = reg.readString(GameSection, SlotName(slot));
    reg.writeString(GameSection, SlotName(slot),
                    SavedPresetText(stored, ComboBox1->itemText(position), CurSetting));
}

void TForm1::Button6Click() {
    const int position = ComboBox1->currentIndex();
    if (position < 0 || position >= static_cast<int>(presets_.size())) {
        services_.boxes.message(text(kNoDeleteSlotMessage));
        return;
    }
    const QString entry = ComboBox1->itemText(position);
    if (services_.boxes.question(QStringLiteral("Really delete ") + entry + QLatin1Char('?'),
                                 false) != platform::Answer::Yes)
        return;
    GameSection = palette::GameSection(selectedGame());
    platform::IniStore reg = openStore();
    const PresetSlots slotTexts = ReadPresetSlots(reg, GameSection);
    // The slot is determined from the texts just read, after the user's answer. When the entry is
    // no longer found, nothing is deleted.
    const std::optional<int> slot =
        LookupPreset(slotTexts, entry, presets_[static_cast<std::size_t>(position)].slot);
    if (!slot) return;
    // The old and the new texts both go in, since a deletion yields a whole new set of slots and
    // not just one changed text.
    WritePresetSlots(reg, GameSection, slotTexts, DeletePreset(slotTexts, *slot));
    // The list is rebuilt because presets_ still describes the slots as they were. The controls
    // keep the values they show, but no row is selected any more.
    loadPresetList();
}

// ---- mods

QStringList TForm1::modList() const {
    QStringList list;
    for (int i = 0; i < ComboBox2->count(); ++i)
        list << ComboBox2->itemText(i);
    return list;
}

void TForm1::setModList(const QStringList& list, int selected) {
    ComboBox2->clear();
    ComboBox2->addItems(list);
    // Filling the box selects its first entry, so the wanted selection is always set explicitly;
    // -1 stands for none.
    ComboBox2->setCurrentIndex(selected);
    // With nothing selected the edit line is emptied as well, so no leftover text looks like a
    // chosen mod.
    if (selected < 0) ComboBox2->setEditText(QString());
}

std::optional<QString> TForm1::selectedMod() const {
    // Text typed into the box but not added selects nothing.
    const int index = ComboBox2->currentIndex();
    // Typing leaves the index where it was: with "ctf" selected and the text changed to "ctf2",
    // the two differ and no mod is returned until the name is added.
    if (index < 0 || ComboBox2->itemText(index) != ComboBox2->currentText()) return std::nullopt;
    return ComboBox2->itemText(index);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == ComboBox2) {
        if (e->type() == QEvent::FocusIn) ComboBox2Enter();
        // Opening the drop-down or switching to another window keeps Button8 as the default, so
        // Return still adds the name afterwards.
        if (e->type() == QEvent::FocusOut && leavesControl(static_cast<QFocusEvent*>(e)))
            ComboBox2Exit();
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            // Return acts as a click on Button8 while that is the default, and the key is then
            // consumed. In other cases the box gets the key itself.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && Button8->isDefault()) {
                Button8Click();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void TForm1::ComboBox2Enter() {
    Button8->setDefault(true);
}

void TForm1::ComboBox2Exit() {
    Button8->setDefault(false);
}

void TForm1::Button8Click() {
    const QString name = ComboBox2->currentText();
    if (name.isEmpty()) return;
    // Row 1 is selected afterwards, so AddMod has to put the new name at that position.
    setModList(AddMod(modList(), name), 1);
    // The name has been added, so a second Return should not add it again; the box makes the
    // button the default once more when it next receives the focus.
    Button8->setDefault(false);
}

void TForm1::Button7Click() {
    const int game = selectedGame();
    if (game < 0) return;
    platform::IniStore reg = openStore();
    const QString path = reg.readString(palette::GameSection(game), keys::kPath);
    if (path.isEmpty()) {
        services_.boxes.message(GameNotAvailableMessage(palette::GameSection(game)));
        return;
    }
    // The folder is worked out from the stored path each time, so a change in the setup form takes
    // effect at the next click.
    FolderPath = GameFolder(game, path, services_.gamePlaces);
    // A game started without a folder runs in the current one, so its mods live there.
    if (FolderPath.isEmpty())
        FolderPath = QDir::toNativeSeparators(QDir::currentPath()) + PathSeparator();
    if (!modChooser_) return;
    // The chooser needs its folder before it is shown, since runModal passes it nothing but the
    // form.
    modChooser_->start(FolderPath);
    services_.runModal(*modChooser_);
}

// ---- views, other forms, help

void TForm1::SpeedButton2Click() {
    // Flips between the two views, 1 being advanced and 0 compact. The tag afterwards describes
    // the view on screen, so code that wants a certain view sets the opposite value first and then
    // calls this.
    advancedTag_ = advancedTag_ == 1 ? 0 : 1;
    const bool advanced = advancedTag_ == 1;
    GroupBox1->setVisible(advanced);
    GroupBox3->setVisible(advanced);
    // The compact height ends the panel at 40 + 200 = 240, just under the settings group, which
    // ends at 48 + 185 = 233. The preset and mod groups, which lie lower, are hidden above.
    Panel1->resize(kFormWidth, advanced ? 321 : 200);
    // The bottom row follows the panel: it starts at 368 below an edge at 361, or at 245 below one
    // at 240.
    const int top = advanced ? 368 : 245;
    Label9->move(Label9->x(), top);
    Button3->move(Button3->x(), top);
    Button4->move(Button4->x(), top);
    // The window has a fixed size, so the new height has to be set as both its minimum and
    // maximum.
    setFixedSize(kFormWidth, advanced ? kAdvancedHeight : kCompactHeight);
    // The caption names the view a click leads to, not the current one.
    SpeedButton2->setText(advanced ? QStringLiteral("Compact") : QStringLiteral("Advanced"));
}

void TForm1::BitBtn1Click() {
    if (setup_) services_.runModal(*setup_);
}

void TForm1::BitBtn3Click() {
    if (about_) services_.runModal(*about_);
}

void TForm1::openHelp(int context) {
    ShowHelp(services_, this, context);
}

void TForm1::BitBtn2Click() {
    openHelp(0);
}

void TForm1::Button5Click() {
    platform::IniStore reg = openStore();
    OpenLink(services_,
             QUrl(reg.readString(keys::kTop, keys::kWebPage, text(keys::kDefaultWebPage))));
}

void TForm1::SpeedButton1Click() {
    close();
}

// ---- launching

void TForm1::Button3Click() {
    // The other two results have already shown a box of their own, so only a started tool is
    // confirmed here.
    if (RunTool() == ToolRun::Started) services_.boxes.message(text(kDoneMessage));
}

void TForm1::Button4Click() {
    // A tool that failed to start does not keep the game from running; only Stopped does, as then
    // a game, its path or the log is not usable.
    if (RunTool() != ToolRun::Stopped) RunGame();
}

// Collects what the controls show and starts the tool with it. On the way it fills GameSection,
// GameNumber, ModDir, ToolPath and FolderPath; RunGame later takes ModDir from here.
TForm1::ToolRun TForm1::RunTool() {
    const int game = selectedGame();
    if (game < 0) {
        services_.boxes.message(text(kNoGameMessage));
        return ToolRun::Stopped;
    }
    GameSection = palette::GameSection(game);
    platform::IniStore reg = openStore();
    const QString gamePath = reg.readString(GameSection, keys::kPath);
    if (gamePath.isEmpty()) {
        services_.boxes.message(GameNotAvailableMessage(GameSection));
        return ToolRun::Stopped;
    }
    GameNumber = game + 1;
    ToolInputs in;
    in.showResults = reg.readString(keys::kTop, keys::kShowResults) == QLatin1String("1");
    // Without a selected row the preset is passed as empty text.
    in.preset = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentText() : QString();
    in.gameNumber = GameNumber;
    in.refGl = reg.readString(keys::kTop, keys::kRefGl) == QLatin1String("1");
    // The three values go out as the label texts, so a loaded setting reaches the tool exactly as
    // it was stored, even where the slider only comes close.
    in.modulate = Label7->text();
    in.intensity = Label5->text();
    in.gamma = Label6->text();
    in.saturation = TrackBar4->value();
    in.fullbrights = fullb->isChecked();
    ModDir = palette::ModDir(selectedMod(), game);
    // The game folder is the one that holds the game's data, which need not be the program's.
    FolderPath = GameFolder(game, gamePath, services_.gamePlaces);
    // The game folder is copied out now, because FolderPath is reused a few lines below for the
    // tool's own folder.
    in.gameFolder = FolderPath;
    in.modDir = ModDir;
    const QString parameters = ToolParameters(in);

    ToolPath = reg.readString(keys::kTop, keys::kDosPath);
    FolderPath = ToolPath;
    FolderPath = ExtractFolder(FolderPath);
    const QString toolFolder = FolderPath;

    QString error;
    // The attempt is logged before it is made, so a failure line from start() lands right behind
    // it. A log that cannot be written stops the whole launch, the game included.
    if (!AppendLog(
            LogFile,
            ToolLogEntry(LogStamp(QDateTime::currentDateTime()), ToolPath, parameters, toolFolder),
            &error)) {
        services_.boxes.error(LogFile + QStringLiteral(": ") + error);
        return ToolRun::Stopped;
    }
    return start(QStringLiteral("Lumatone for DOS"), ToolPath, ToolArguments(parameters),
                 toolFolder)
               ? ToolRun::Started
               : ToolRun::StartFailed;
}

// Shared by the tool and the game, with what as the name shown in the box. It returns false only
// after the failure has been reported, so callers need no message of their own.
bool TForm1::start(const QString& what, const QString& program, const QStringList& arguments,
                   const QString& folder) {
    QString reason;
    if (services_.launcher.start(program, arguments, folder, &reason)) return true;
    // The entry of the attempt is already in the log; it says how the attempt ended.
    QString logError;
    if (!AppendLog(LogFile, {StartFailedLogLine(reason)}, &logError))
        services_.boxes.error(LogFile + QStringLiteral(": ") + logError);
    services_.boxes.message(StartFailedMessage(what, program, reason));
    return false;
}

// Makes no checks of its own: RunTool must have run just before without returning Stopped, which
// ensures a selected game and a stored path.
bool TForm1::RunGame() {
    const int game = selectedGame();
    GameSection = palette::GameSection(game);
    platform::IniStore reg = openStore();
    const QString gamePath = reg.readString(GameSection, keys::kPath);
    const QString gameFolder = GameFolder(game, gamePath, services_.gamePlaces);
    services_.boxes.message(QStringLiteral("Lumatone95 will now launch ") + GameSection +
                            QLatin1Char('.'));
    const bool withMod = CheckBox1->isChecked();
    QString error;
    // ModDir still holds the directory the tool was given, so the log entry and the game's
    // arguments refer to the same mod. The checkbox decides whether the game is told about it.
    if (!AppendLog(LogFile,
                   GameLogEntry(LogStamp(QDateTime::currentDateTime()), GameSection, gamePath,
                                withMod, ModDir, gameFolder),
                   &error)) {
        services_.boxes.error(LogFile + QStringLiteral(": ") + error);
        return false;
    }
    return start(GameSection, gamePath, GameArguments(withMod, ModDir), gameFolder);
}

} // namespace palette
