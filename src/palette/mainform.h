// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1, the main window of Lumatone95: one game's brightness values on sliders, its presets,
// the mod list, the compact and advanced views, and the buttons that start the tool and game.
#pragma once

#include "palette/presets.h"
#include "palette/services.h"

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

class TForm2;
class TForm3;
class TForm4;

// Client heights of the two views: the window heights 425 and 300 less the 27 pixels the
// original's caption and borders took.
inline constexpr int kFormWidth = 481;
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

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // Builds the window and runs FormCreate; the other forms are attached afterwards.
    explicit TForm1(Services& services, QWidget* parent = nullptr);
    // Runs FormDestroy, which stores the run's state.
    ~TForm1() override;

    void attach(TForm2* setup, TForm3* about, TForm4* modChooser);

    // -1 when no game is selected.
    int selectedGame() const;
    // Picks a game as the user would; a change runs GameGClick.
    void selectGame(int game);
    int shownGame() const { return shownGame_; }
    bool advancedView() const { return advancedTag_ == 1; }
    bool setupPending() const { return setupTag_ == 1; }
    QString logPath() const { return LogFile; }
    // The game folder the mod chooser works from (set by Browse).
    QString folderPath() const { return FolderPath; }
    QStringList modList() const;
    void setModList(const QStringList& list, int selected);

    QFrame* Panel2;
    QToolButton* BitBtn1;
    QToolButton* BitBtn5;
    QToolButton* SpeedButton2;
    QToolButton* BitBtn2;
    QToolButton* BitBtn3;
    QToolButton* SpeedButton1;
    QFrame* Panel1;
    QPushButton* Button5;
    QGroupBox* GameG;
    QRadioButton* gameItems[3];
    QGroupBox* GroupBox2;
    QLabel* Label1;
    QSlider* TrackBar1;
    QLabel* Label5;
    QLabel* Label2;
    QSlider* TrackBar2;
    QLabel* Label6;
    QLabel* Label3;
    QSlider* TrackBar4;
    QLabel* Label8;
    QCheckBox* fullb;
    QLabel* Label4;
    QSlider* TrackBar3;
    QLabel* Label7;
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button6;
    QGroupBox* GroupBox3;
    QComboBox* ComboBox2;
    QPushButton* Button8;
    QPushButton* Button7;
    QCheckBox* CheckBox1;
    QLabel* Label9;
    QPushButton* Button3;
    QPushButton* Button4;

  public slots:
    void GameGClick();
    void TrackBar1Change();
    void TrackBar2Change();
    void TrackBar3Change();
    void TrackBar4Change();
    void fullbClick();
    void BitBtn5Click();
    void ComboBox1Change();
    void Button1Click();
    void Button2Click();
    void Button6Click();
    void ComboBox2Enter();
    void ComboBox2Exit();
    void Button8Click();
    void Button7Click();
    void SpeedButton2Click();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();
    void Button5Click();
    void SpeedButton1Click();
    void Button3Click();
    void Button4Click();

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildControls();
    void FormCreate();
    void FormActivate();
    void FormDestroy();
    void BuildSetting();
    void ParseSetting();
    void ShowSetting();
    void UpdateModulateState();
    // How far RunTool got. A tool that could not be started has been reported and logged; the
    // game can still be played, so only Stopped keeps a launch from going on.
    enum class ToolRun { Stopped, StartFailed, Started };
    ToolRun RunTool();
    // False when the game was not started (the reason has been shown).
    bool RunGame();
    // Starts program; a failure is logged and shown.
    bool start(const QString& what, const QString& program, const QStringList& arguments,
               const QString& folder);
    void loadPresetList();
    std::optional<QString> selectedMod() const;
    void openHelp(int context);

    Services& services_;
    TForm2* setup_ = nullptr;
    TForm3* about_ = nullptr;
    TForm4* modChooser_ = nullptr;
    QButtonGroup* gameButtons_;

    // View state the original kept in the controls' tags.
    int shownGame_ = 0;   // GroupBox2: the game the sliders belong to
    int presetFlag_ = 0;  // ComboBox1: the next parse starts with a description
    int advancedTag_ = 0; // SpeedButton2: 1 = advanced view
    int setupTag_ = 0;    // BitBtn1: open the setup dialog at the first activation

    QString CurSetting;
    QString GameSection;
    QString PresetName;
    QString IntensityText;
    QString GammaText;
    QString ModulateText;
    QString SaturationText;
    QString FullbrightText;
    int GameNumber = 0;
    QString ModDir;
    QString FolderPath;
    QString ToolPath;
    QString LogFile;
    std::vector<PresetEntry> presets_; // what ComboBox1 lists, with each entry's slot
};

} // namespace palette
