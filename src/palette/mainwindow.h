// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of Lumatone95: one game's brightness values on sliders, its presets, the mod
// list, the compact and advanced views, and the buttons that start the tool and game.
#pragma once

#include "palette/presets.h"
#include "palette/services.h"
#include "palette/settingtext.h"

#include <QWidget>

#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QToolButton;

namespace palette {

class AboutDialog;
class ModFolderDialog;
class SetupDialog;

// Client heights of the two views: the window heights 425 and 300 less the 27 pixels the
// original's caption and borders took.
inline constexpr int kWindowWidth = 481;
inline constexpr int kAdvancedHeight = 398;
inline constexpr int kCompactHeight = 273;

inline constexpr const char* kConfigNotFoundMessage =
    "Configuration not found!\rThis could be the first time you run Lumatone95, so you will be "
    "taken to the setup form.";
inline constexpr const char* kNoSaveSlotMessage =
    "No slot selected for save current settings.\rPlease select an item from the list first.";
inline constexpr const char* kNoDeleteSlotMessage =
    "No slot selected for deletion.\rPlease select an item from the list first.";
inline constexpr const char* kNoGameMessage = "No game selected.\rPlease select a game first.";
inline constexpr const char* kDoneMessage = "Done!";
QString GameNotAvailableMessage(const QString& section);
// A program that could not be started: what it is ("Lumatone for DOS", a game's section), its
// file and the system's reason.
QString StartFailedMessage(const QString& what, const QString& file, const QString& reason);
// The line a failed start adds to its entry in the log.
QString StartFailedLogLine(const QString& reason);

class MainWindow : public QWidget {
    Q_OBJECT

  public:
    // Builds the window and loads the stored state, which decides about a first run; the
    // dialogs are attached afterwards.
    explicit MainWindow(Services& services, QWidget* parent = nullptr);
    // Stores the run's state.
    ~MainWindow() override;

    void attach(SetupDialog* setup, AboutDialog* about, ModFolderDialog* modFolder);

    // -1 when no game is selected.
    int selectedGame() const;
    // Picks a game as the user would; a change switches the shown game.
    void selectGame(int game);
    // The game the sliders belong to.
    int shownGame() const { return shownGame_; }
    bool advancedView() const { return advanced_; }
    // Whether the first activation opens the setup dialog (a first run).
    bool setupPending() const { return setupPending_; }
    QString logPath() const { return logFile_; }
    // The game folder the mod folder dialog works from (set by Browse).
    QString folderPath() const { return folderPath_; }
    QStringList modList() const;
    void setModList(const QStringList& list, int selected);

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildControls();
    void connectControls();
    void loadStoredState();
    void firstActivation();
    void storeState();

    // The values as the value labels, the saturation slider and the fullbrights box show
    // them: what a setting text and the tool's parameters are made of.
    QString intensityText() const;
    QString gammaText() const;
    QString modulateText() const;
    int saturation() const;
    bool fullbrights() const;

    void buildSetting();
    // withName: the text starts with a preset's description.
    void parseSetting(bool withName = false);
    void showSetting();
    void updateModulateState();
    void switchGame();
    void loadDefaultSetting();

    void loadPresetList();
    void showPresetList(int selected);
    void loadPickedPreset();
    void newPreset();
    void savePreset();
    void deletePreset();

    std::optional<QString> selectedMod() const;
    void addMod();
    void browseMods();

    void toggleView();
    void openHelp(int context);
    void openWebPage();

    void applySettings();
    void launchGame();
    // How far runTool got. A tool that could not be started has been reported and logged; the
    // game can still be played, so only Stopped keeps a launch from going on.
    enum class ToolRun { Stopped, StartFailed, Started };
    ToolRun runTool();
    // False when the game was not started (the reason has been shown).
    bool runGame();
    // Starts program; a failure is logged and shown.
    bool start(const QString& what, const QString& program, const QStringList& arguments,
               const QString& folder);

    Services& services_;
    SetupDialog* setup_ = nullptr;
    AboutDialog* about_ = nullptr;
    ModFolderDialog* modFolder_ = nullptr;

    QFrame* buttonBar_;
    QToolButton* setupButton_;
    QToolButton* defaultButton_;
    QToolButton* viewButton_;
    QToolButton* helpButton_;
    QToolButton* aboutButton_;
    QToolButton* exitButton_;
    QFrame* bodyPanel_;
    QPushButton* webPageButton_;
    QGroupBox* gameGroup_;
    QRadioButton* gameButtons_[3];
    QButtonGroup* gameChoice_;
    QGroupBox* settingsGroup_;
    QLabel* intensityCaption_;
    QSlider* intensitySlider_;
    QLabel* intensityValue_;
    QLabel* gammaCaption_;
    QSlider* gammaSlider_;
    QLabel* gammaValue_;
    QLabel* saturationCaption_;
    QSlider* saturationSlider_;
    QLabel* saturationValue_;
    QCheckBox* fullbrightsBox_;
    QLabel* modulateCaption_;
    QSlider* modulateSlider_;
    QLabel* modulateValue_;
    QGroupBox* presetGroup_;
    QComboBox* presetList_;
    QPushButton* newPresetButton_;
    QPushButton* savePresetButton_;
    QPushButton* deletePresetButton_;
    QGroupBox* modGroup_;
    QComboBox* modBox_;
    QPushButton* addModButton_;
    QPushButton* browseModButton_;
    QCheckBox* startWithModBox_;
    QLabel* lumatoneLabel_;
    QPushButton* applyButton_;
    QPushButton* launchButton_;

    int shownGame_ = 0;
    bool advanced_ = false;
    bool setupPending_ = false;

    QString setting_;      // the setting text being loaded or stored
    SettingFields fields_; // its fields, as the last parse cut them
    QString modDir_;       // the mod directory of the last tool run, which the game then gets
    QString folderPath_;
    QString logFile_;
    std::vector<PresetEntry> presets_; // what the preset list shows, with each entry's slot
};

} // namespace palette
