// SPDX-License-Identifier: GPL-3.0-or-later
// The setup dialog: the paths of the three games and of the DOS tool, and the two options of
// the tool's command line. The only writer of those values and of "Setup".
#pragma once

#include "palette/services.h"
#include "platform/boxes.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace palette {

// The dialog's path rows: the three games by their index, then the tool.
inline constexpr int kToolRow = 3;
inline constexpr int kPathRows = 4;

// The existence warning of a path row.
QString MissingFileMessage(int row);

// The programs the setup dialog proposes for the tool, in the order they are looked for (the
// games' engines are in gamedata.h).
inline const QStringList kToolPrograms{"lumatone"};

// What the four path edits show before anything is stored: the original's Windows paths on
// Windows; elsewhere the first engine of each game (and the tool) found in folders, or an
// empty text.
QStringList DefaultPaths(const QStringList& folders);

// What the setup dialog says it found for a game whose edit names programPath: where the data
// of that program is, or that none was found; and which other engines are installed.
QString FoundText(int game, const QString& programPath, const FoundGame& found,
                  const GamePlaces& places);
// The same for the tool: empty once it is named.
QString FoundToolText(const QString& toolPath);

// The file choosers' filter: all files first where programs carry no ".exe".
QString ProgramFilter();

class SetupDialog : public QDialog {
    Q_OBJECT

  public:
    explicit SetupDialog(Services& services, QWidget* parent = nullptr);

    // Escape and the close box cancel as the Cancel button does.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

  private:
    struct PathRow {
        QLabel* label;
        QLineEdit* edit;
        QPushButton* browseButton;
        platform::FileChoice chooser;
    };

    void load();
    void browse(int row);
    void warnIfMissing(int row);
    void updateFoundNote();
    void confirm();
    void cancel();

    Services& services_;
    FoundGame found_[3];

    QGroupBox* pathsGroup_;
    PathRow rows_[kPathRows];
    // What was found on this computer (not on Windows, where the paths are the designed ones).
    QLabel* foundNote_ = nullptr;
    QCheckBox* refGlBox_;
    QCheckBox* showResultsBox_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;
};

} // namespace palette
