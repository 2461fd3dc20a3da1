// SPDX-License-Identifier: GPL-3.0-or-later
// The game's characters in the window: every one drawable by the machine's fonts, gold where
// the game draws gold, the View toggle and its setting, the value dialog's preview and Gold
// button, and Find's Ignore Quake colours.
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <functional>

#include "demo/charset.h"
#include "editing_support.h"
#include "editor/finddialog.h"
#include "editor/quaketext.h"

using namespace editor_test;

namespace {
// Pixels of a gold hue (red and green well above blue) in the picture.
int GoldPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() - c.blue() > 60 && c.green() - c.blue() > 30) ++n;
        }
    return n;
}

QImage Painted(const QString& latin1, const QColor& text, const QColor& background) {
    QImage image(240, 20, QImage::Format_RGB32);
    image.fill(background);
    QPainter p(&image);
    editor::PaintQuakeText(p, image.rect(), latin1, text, background);
    return image;
}

// Opens the editor of the focused message and the value dialog of its first field, lets use
// work in that dialog, then closes both with OK.
void InValueDialog(Session& s, const std::function<void(editor::ValueEditDialog*)>& use) {
    RunModals([&] { s.ui->propertiesAction->trigger(); }, {[&](QWidget* w) {
                  auto* e = qobject_cast<editor::MessageEditorDialog*>(w);
                  if (!e) return;
                  Child<QTableWidget>(e, "fieldGrid")->setCurrentCell(0, 0);
                  RunModal(
                      [&] { QTest::keyClick(Child<QTableWidget>(e, "fieldGrid"), Qt::Key_F2); },
                      [&](QWidget* v) {
                          auto* d = qobject_cast<editor::ValueEditDialog*>(v);
                          if (!d) return;
                          use(d);
                          QTest::mouseClick(Child<QPushButton>(d, "okButton"), Qt::LeftButton);
                      });
                  QTest::mouseClick(Child<QPushButton>(e, "okButton"), Qt::LeftButton);
              }});
}

// The pixels of a line edit's picture inside its frame that stand out from its background.
std::vector<std::vector<bool>> Ink(const QImage& whole) {
    const QImage image = whole.copy(whole.rect().adjusted(4, 4, -4, -4));
    const QColor base = image.pixelColor(0, 0);
    std::vector<std::vector<bool>> ink(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink[static_cast<std::size_t>(y)].push_back(
                std::abs(image.pixelColor(x, y).lightness() - base.lightness()) > 60);
    return ink;
}

// How many ink pixels of either picture have none in the other within a pixel to the left or
// right (the positions of glyphs drawn one by one round apart from a run's), and how many ink
// pixels a has.
std::pair<int, int> InkDifference(const QImage& a, const QImage& b) {
    const auto x = Ink(a), y = Ink(b);
    const auto near = [](const std::vector<bool>& row, std::size_t i) {
        return row[i] || (i > 0 && row[i - 1]) || (i + 1 < row.size() && row[i + 1]);
    };
    int differ = 0, ink = 0;
    for (std::size_t r = 0; r < x.size() && r < y.size(); ++r)
        for (std::size_t i = 0; i < x[r].size() && i < y[r].size(); ++i) {
            differ += (x[r][i] && !near(y[r], i)) + (y[r][i] && !near(x[r], i));
            ink += x[r][i];
        }
    return {differ, ink};
}

// A demo whose block 0 holds a gold welcome and a white one.
td::Bytes GoldDemo() {
    return td::Demo(
        "2", {td::Block({td::Print("\xd7\xe5lcome \x10\x13\x14\x11"), td::Print("plain text")})});
}
} // namespace

class QuakeTextTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { editor::SetApplicationTitle(); }

    // Never a missing-glyph box: the fonts of the lists hold every character of the table.
    void everyCharacterIsInTheFonts() {
        Session s;
        for (const QFont& font :
             {QApplication::font(), s.ui->messageList->font(),
              Child<QTableWidget>(s.ui->messageEditorDialog, "fieldGrid")->font(),
              Child<QLineEdit>(s.ui->valueEditDialog, "valueEdit")->font()}) {
            const QFontMetrics fm(font);
            for (unsigned b = 0; b < 256; ++b) {
                const char32_t ch = demo::QuakeCharset()[b].ch;
                QVERIFY2(fm.inFontUcs4(ch), qPrintable(QString("byte %1 (U+%2) in %3")
                                                           .arg(b)
                                                           .arg(ch, 4, 16, QChar('0'))
                                                           .arg(font.family())));
            }
        }
    }

    void goldIsDrawnGoldOnLightAndDark() {
        QCOMPARE(editor::QuakeCharacters("\x10\x13\x14\x11"), QString("[12]"));
        QCOMPARE(editor::QuakeCharacters("\x1d\x1e\x1f"), QString("\u257A\u2501\u2578"));
        for (const auto& [text, base] : {std::pair{QColor(Qt::black), QColor(Qt::white)},
                                         std::pair{QColor(Qt::white), QColor(30, 30, 30)}}) {
            QVERIFY(GoldPixels(Painted("\x10\x13\x14\x11 \xc7\xef\xec\xe4", text, base)) > 20);
            QCOMPARE(GoldPixels(Painted("plain white", text, base)), 0);
            // The gold stands out from the background.
            const QColor gold = editor::HighColour(base);
            QVERIFY(std::abs(gold.lightness() - base.lightness()) > 100);
        }
    }

    // The gold of more contrast on the backgrounds of light and dark desktops, their lists and
    // their selections; on the lists' own backgrounds it reads as text does.
    void goldReadsOnEveryBackground_data() {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("least"); // the contrast the gold has at least
        QTest::newRow("light list") << QColor(Qt::white) << 4.5;
        QTest::newRow("light window") << QColor(239, 239, 239) << 4.0;
        QTest::newRow("dark list") << QColor(30, 30, 30) << 4.5;
        QTest::newRow("dark window") << QColor(42, 42, 42) << 4.5;
        QTest::newRow("black") << QColor(Qt::black) << 4.5;
        QTest::newRow("light selection") << QColor(48, 140, 198) << 2.0;
        QTest::newRow("dark selection") << QColor(61, 174, 233) << 2.0;
        QTest::newRow("grey") << QColor(128, 128, 128) << 2.0;
    }

    void goldReadsOnEveryBackground() {
        QFETCH(QColor, background);
        QFETCH(double, least);
        const QColor gold = editor::HighColour(background);
        const double contrast = editor::ContrastRatio(gold, background);
        for (const QColor& other : {QColor(0x9a, 0x62, 0x00), QColor(0xf2, 0xc2, 0x4e)})
            QVERIFY(contrast >= editor::ContrastRatio(other, background));
        QVERIFY2(contrast >= least, qPrintable(QString::number(contrast)));
        QCOMPARE(editor::ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(editor::ContrastRatio(background, background), 1.0);
    }

    // The list draws the game's characters until View/Quake characters is turned off; the
    // choice is kept for the next run. The model's texts stay the bytes.
    void theViewToggleSwitchesAndIsKept() {
        Session s;
        s.open(s.writeDemo("gold.dem", GoldDemo()));
        s.clickBlock(0);
        QVERIFY(s.ui->quakeCharsAction->isChecked());
        QVERIFY(GoldPixels(s.ui->messageList->grab().toImage()) > 20);
        QCOMPARE(s.messageRows().first(),
                 editor::ToQt("print \"\xd7\xe5lcome ") + "\u2410\u2413\u2414\u2411\"");

        s.ui->quakeCharsAction->trigger();
        QVERIFY(!editor::QuakeCharactersShown());
        QCOMPARE(GoldPixels(s.ui->messageList->grab().toImage()), 0);
        s.stop();
        s.start();
        QVERIFY(!s.ui->quakeCharsAction->isChecked());
        QVERIFY(!editor::QuakeCharactersShown());
        s.ui->quakeCharsAction->trigger();
        QVERIFY(editor::QuakeCharactersShown());
    }

    // The preview follows the typed text; Gold flips the high bit of exactly the selected
    // characters, and the message gets exactly those bytes.
    void goldButtonWritesTheBytesThePreviewShows() {
        Session s;
        s.open(s.writeDemo("gold.dem", GoldDemo()));
        FocusMessage(s, 0, 1);
        QString preview;
        bool active = false;
        InValueDialog(s, [&](editor::ValueEditDialog* d) {
            Child<QLineEdit>(d, "valueEdit")->setSelection(0, 5); // "plain"
            QTest::mouseClick(Child<QPushButton>(d, "highBitButton"), Qt::LeftButton);
            d->activateWindow();
            active = QTest::qWaitForWindowActive(d);
            Child<QLineEdit>(d, "valueEdit")->setSelection(6, 1); // "t"
            const QString before = Child<editor::QuakeTextView>(d, "preview")->text();
            QTest::keyClick(Child<QLineEdit>(d, "valueEdit"), Qt::Key_G, Qt::ControlModifier);
            // A button's shortcut clicks it as a short animation, longer on a busy machine.
            (void)QTest::qWaitFor(
                [&] { return Child<editor::QuakeTextView>(d, "preview")->text() != before; }, 5000);
            preview = Child<editor::QuakeTextView>(d, "preview")->text();
        });
        QVERIFY2(active, "shortcuts reach only the active window");
        QCOMPARE(preview, editor::ToQt("\xf0\xec\xe1\xe9\xee \xf4"
                                       "ext"));
        QCOMPARE(BytesOf(s, RecordOf(s, 0, 1)), td::Print("\xf0\xec\xe1\xe9\xee \xf4"
                                                          "ext"));
    }

    // The value's edit draws each byte as the game's character where the line edit has it: plain
    // text as a line edit draws it, gold text in the same shapes, in gold.
    void theValueEditDrawsTheGamesCharacters() {
        editor::QuakeLineEdit quake;
        QLineEdit plain;
        plain.setFont(quake.font());
        for (QLineEdit* e : {static_cast<QLineEdit*>(&quake), &plain})
            e->resize(260, 30);
        quake.setText("Gold 12 words");
        plain.setText("Gold 12 words");
        const auto [placed, ink] = InkDifference(quake.grab().toImage(), plain.grab().toImage());
        QVERIFY2(ink > 100, qPrintable(QString::number(ink)));
        QVERIFY2(placed * 20 < ink, qPrintable(QString("%1 of %2").arg(placed).arg(ink)));

        const QImage white = quake.grab().toImage();
        QCOMPARE(GoldPixels(white), 0);
        quake.setText(editor::ToQt("\xc7\xef\xec\xe4 \xb1\xb2 \xf7\xef\xf2\xe4\xf3"));
        const QImage gold = quake.grab().toImage();
        QVERIFY(GoldPixels(gold) > 40);
        const auto [shapes, goldInk] = InkDifference(gold, white);
        QVERIFY2(shapes * 10 < goldInk, qPrintable(QString("%1 of %2").arg(shapes).arg(goldInk)));
    }

    // Gold by Alt+G (the button's key) and Ctrl+G, on the selection or, with none, on the whole
    // text; no key types a letter.
    void goldByItsKeys_data() {
        QTest::addColumn<int>("modifier");
        QTest::addColumn<int>("selectionLength"); // from the start; 0: nothing selected
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Alt+G on the selection")
            << int(Qt::AltModifier) << 5 << QByteArray("\xf0\xec\xe1\xe9\xee text");
        QTest::newRow("Ctrl+G on the selection")
            << int(Qt::ControlModifier) << 5 << QByteArray("\xf0\xec\xe1\xe9\xee text");
        QTest::newRow("Ctrl+G with nothing selected")
            << int(Qt::ControlModifier) << 0
            << QByteArray("\xf0\xec\xe1\xe9\xee\xa0\xf4\xe5\xf8\xf4");
        QTest::newRow("Alt+G with nothing selected")
            << int(Qt::AltModifier) << 0 << QByteArray("\xf0\xec\xe1\xe9\xee\xa0\xf4\xe5\xf8\xf4");
    }

    void goldByItsKeys() {
        QFETCH(int, modifier);
        QFETCH(int, selectionLength);
        QFETCH(QByteArray, bytes);
        Session s;
        s.open(s.writeDemo("gold.dem", GoldDemo()));
        FocusMessage(s, 0, 1);
        bool active = false;
        InValueDialog(s, [&](editor::ValueEditDialog* d) {
            d->activateWindow();
            active = QTest::qWaitForWindowActive(d);
            if (selectionLength > 0)
                Child<QLineEdit>(d, "valueEdit")->setSelection(0, selectionLength);
            else
                Child<QLineEdit>(d, "valueEdit")->setCursorPosition(3);
            QTest::keyClick(Child<QLineEdit>(d, "valueEdit"), Qt::Key_G,
                            Qt::KeyboardModifiers(modifier));
            // A button's key clicks it as a short animation.
            QTest::qWait(400);
        });
        QVERIFY2(active, "shortcuts reach only the active window");
        QCOMPARE(BytesOf(s, RecordOf(s, 0, 1)), td::Print(bytes.toStdString()));
    }

    // The value dialog grows with its user; at its smallest the edit and the preview are whole.
    void theValueDialogResizes() {
        Session s;
        editor::ValueEditDialog* d = s.ui->valueEditDialog;
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(d->minimumSize() != d->maximumSize());
        d->resize(d->minimumSizeHint());
        QCoreApplication::processEvents();
        QVERIFY(Child<editor::QuakeTextView>(d, "preview")->height() >=
                Child<editor::QuakeTextView>(d, "preview")->sizeHint().height());
        QVERIFY(Child<QLineEdit>(d, "valueEdit")->height() >=
                Child<QLineEdit>(d, "valueEdit")->sizeHint().height());
        QVERIFY(Child<QFrame>(d, "frame")
                    ->geometry()
                    .contains(Child<editor::QuakeTextView>(d, "preview")
                                  ->geometry()
                                  .translated(Child<QFrame>(d, "frame")->geometry().topLeft())));
        const int narrow = Child<QLineEdit>(d, "valueEdit")->width();
        d->resize(d->width() + 200, d->height() + 100);
        QCoreApplication::processEvents();
        QCOMPARE(Child<QLineEdit>(d, "valueEdit")->width(), narrow + 200);
        QVERIFY(Child<editor::QuakeTextView>(d, "preview")->height() >=
                Child<editor::QuakeTextView>(d, "preview")->sizeHint().height());
        d->hide();
    }

    // A line feed shows as the escape \n in the value, and Gold over the whole value keeps it.
    void goldKeepsTheLineFeedOfAPrint() {
        Session s;
        s.open(s.writeDemo("feed.dem", td::Demo("2", {td::Block({td::Print("gold\n\r")})})));
        FocusMessage(s, 0, 0);
        QString shown;
        InValueDialog(s, [&](editor::ValueEditDialog* d) {
            Child<QLineEdit>(d, "valueEdit")->selectAll();
            QTest::mouseClick(Child<QPushButton>(d, "highBitButton"), Qt::LeftButton);
            shown = Child<QLineEdit>(d, "valueEdit")->text();
        });
        QCOMPARE(shown, editor::ToQt("\xe7\xef\xec\xe4") + "\\n\\r");
        QCOMPARE(BytesOf(s, RecordOf(s, 0, 0)), td::Print("\xe7\xef\xec\xe4\n\r"));
    }

    void findCanIgnoreTheColours() {
        Session s;
        s.open(s.writeDemo("gold.dem", GoldDemo()));
        editor::FindDialog* find = s.ui->findDialog;
        QVERIFY(!Child<QCheckBox>(find, "ignoreColoursBox")->isChecked());
        s.ui->findAction->trigger();
        find->setFindText("welcome");
        s.script().clear();
        emit find->find();
        QCOMPARE(s.script().messages(), QStringList({"Text not found"}));
        Child<QCheckBox>(find, "ignoreColoursBox")->setChecked(true);
        s.script().clear();
        emit find->find();
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(s.ui->CurrentBlockRow(), 0);
        QCOMPARE(s.ui->CurrentMsgRow(), 0);
        find->hide();
    }
};

QTEST_MAIN(QuakeTextTest)
#include "quaketext_test.moc"
