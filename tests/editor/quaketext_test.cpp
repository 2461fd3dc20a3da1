// SPDX-License-Identifier: GPL-3.0-or-later
// The game's characters in the window: every one drawable by the machine's fonts, gold where
// the game draws gold, the View toggle and its setting, the value dialog's preview and Gold
// button, and Find's Ignore Quake colours.
#include <QCheckBox>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <functional>

#include "demo/charset.h"
#include "editing_support.h"
#include "editor/finddlg.h"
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
void InValueDialog(Session& s, const std::function<void(TfrmEditValue*)>& use) {
    RunModals([&] { s.form->Properties1->trigger(); }, {[&](QWidget* w) {
                  auto* e = qobject_cast<TfrmEdit*>(w);
                  if (!e) return;
                  e->StringGrid1->setCurrentCell(0, 0);
                  RunModal([&] { QTest::keyClick(e->StringGrid1, Qt::Key_Return); },
                           [&](QWidget* v) {
                               auto* d = qobject_cast<TfrmEditValue*>(v);
                               if (!d) return;
                               use(d);
                               QTest::mouseClick(d->OKBtn, Qt::LeftButton);
                           });
                  QTest::mouseClick(e->Button1, Qt::LeftButton);
              }});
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
        for (const QFont& font : {QApplication::font(), s.form->ListBox1->font(),
                                  s.form->frmEdit->StringGrid1->font()}) {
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

    // The list draws the game's characters until View/Quake characters is turned off; the
    // choice is kept for the next run. The model's texts stay the bytes.
    void theViewToggleSwitchesAndIsKept() {
        Session s;
        s.open(s.writeDemo("gold.dem", GoldDemo()));
        s.clickBlock(0);
        QVERIFY(s.form->QuakeChars1->isChecked());
        QVERIFY(GoldPixels(s.form->ListBox1->grab().toImage()) > 20);
        QCOMPARE(s.messageRows().first(),
                 editor::ToQt("print \"\xd7\xe5lcome ") + "\u2410\u2413\u2414\u2411\"");

        s.form->QuakeChars1->trigger();
        QVERIFY(!editor::QuakeCharactersShown());
        QCOMPARE(GoldPixels(s.form->ListBox1->grab().toImage()), 0);
        s.stop();
        s.start();
        QVERIFY(!s.form->QuakeChars1->isChecked());
        QVERIFY(!editor::QuakeCharactersShown());
        s.form->QuakeChars1->trigger();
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
        InValueDialog(s, [&](TfrmEditValue* d) {
            d->Edit1->setSelection(0, 5); // "plain"
            QTest::mouseClick(d->HighBitBtn, Qt::LeftButton);
            d->activateWindow();
            active = QTest::qWaitForWindowActive(d);
            d->Edit1->setSelection(6, 1); // "t"
            const QString before = d->Preview->text();
            QTest::keyClick(d->Edit1, Qt::Key_G, Qt::ControlModifier);
            // A button's shortcut clicks it as a short animation, longer on a busy machine.
            QTest::qWaitFor([&] { return d->Preview->text() != before; }, 5000);
            preview = d->Preview->text();
        });
        QVERIFY2(active, "shortcuts reach only the active window");
        QCOMPARE(preview, editor::ToQt("\xf0\xec\xe1\xe9\xee \xf4"
                                       "ext"));
        QCOMPARE(BytesOf(s, RecordOf(s, 0, 1)), td::Print("\xf0\xec\xe1\xe9\xee \xf4"
                                                          "ext"));
    }

    // A line feed shows as the escape \n in the value, and Gold over the whole value keeps it.
    void goldKeepsTheLineFeedOfAPrint() {
        Session s;
        s.open(s.writeDemo("feed.dem", td::Demo("2", {td::Block({td::Print("gold\n\r")})})));
        FocusMessage(s, 0, 0);
        QString shown;
        InValueDialog(s, [&](TfrmEditValue* d) {
            d->Edit1->selectAll();
            QTest::mouseClick(d->HighBitBtn, Qt::LeftButton);
            shown = d->Edit1->text();
        });
        QCOMPARE(shown, editor::ToQt("\xe7\xef\xec\xe4") + "\\n\\r");
        QCOMPARE(BytesOf(s, RecordOf(s, 0, 0)), td::Print("\xe7\xef\xec\xe4\n\r"));
    }

    void findCanIgnoreTheColours() {
        Session s;
        s.open(s.writeDemo("gold.dem", GoldDemo()));
        TFindDialog* find = s.form->FindDialog1;
        QVERIFY(!find->IgnoreColours->isChecked());
        s.form->Find1->trigger();
        find->setFindText("welcome");
        s.script().clear();
        emit find->find();
        QCOMPARE(s.script().messages(), QStringList({"Text not found"}));
        find->IgnoreColours->setChecked(true);
        s.script().clear();
        emit find->find();
        QCOMPARE(s.script().messages(), QStringList());
        QCOMPARE(s.form->CurrentBlockRow(), 0);
        QCOMPARE(s.form->CurrentMsgRow(), 0);
        find->hide();
    }
};

QTEST_MAIN(QuakeTextTest)
#include "quaketext_test.moc"
