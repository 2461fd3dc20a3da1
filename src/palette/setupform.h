// SPDX-License-Identifier: GPL-3.0-or-later
// TForm2, the setup dialog: the paths of the three games and of the DOS tool, and the two
// options of the tool's command line. The only writer of those values and of "Setup".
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

QString MissingFileMessage(int edit); // the existence warning of Edit1..Edit4

// The programs the setup dialog proposes for the tool, in the order they are looked for (the
// games' engines are in gamedata.h).
inline const QStringList kToolPrograms{"lumatone"};

// What Edit1 to Edit4 show before anything is stored: the original's Windows paths on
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

class TForm2 : public QDialog {
    Q_OBJECT

  public:
    explicit TForm2(Services& services, QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label4;
    QLineEdit* Edit4;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button6;
    platform::FileChoice OpenDialog1;
    platform::FileChoice OpenDialog2;
    platform::FileChoice OpenDialog3;
    platform::FileChoice OpenDialog4;
    QCheckBox* CheckBox3;
    QCheckBox* CheckBox2;
    QPushButton* Button4;
    QPushButton* Button5;
    // What was found on this computer (not on Windows, where the paths are the designed ones).
    QLabel* FoundNote = nullptr;

  public slots:
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button6Click();
    void Edit1Exit();
    void Edit2Exit();
    void Edit3Exit();
    void Edit4Exit();
    void Button4Click();
    void Button5Click();
    // Escape and the close box cancel as the Cancel button does.
    void reject() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    bool event(QEvent* e) override;

  private:
    void FormCreate();
    void load();
    void browse(QLineEdit* edit, const platform::FileChoice& dialog);
    void warnIfMissing(QLineEdit* edit, int number);
    void updateFoundNote();

    Services& services_;
    FoundGame found_[3];
};

} // namespace palette
