// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of Lumatone95: one game's brightness values on sliders, its presets, the mod
// list, the compact and advanced views, and the buttons that start the tool and game.
#pragma once

#include "palette/launching.h"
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
class QToolButton;

namespace palette {

class AboutDialog;
class ModFolderDialog;
class SettingsGroup;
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
inline constexpr const char* kDoneMessage = "Done!";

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

    // Shows a setting text; withName: it starts with a preset's description.
    void loadSetting(const QString& setting, bool withName = false);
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

    LaunchChoice launchChoice() const;
    void applySettings();
    void launchGame();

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
    SettingsGroup* settingsGroup_;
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

    QString folderPath_;
    QString logFile_;
    std::vector<PresetEntry> presets_; // what the preset list shows, with each entry's slot
};

} // namespace palette
