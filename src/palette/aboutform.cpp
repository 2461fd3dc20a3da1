// SPDX-License-Identifier: GPL-3.0-or-later
// The about box and its links.
#include "palette/aboutform.h"

#include "palette/fit.h"
#include "palette/helpcontext.h"
#include "palette/helpwindow.h"
#include "palette/keys.h"
#include "palette/links.h"
#include "palette/pictures.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace palette {

namespace {
// Lays out an about box of fixed size by hand and connects its links. The small helpers create
// each widget with its object name, which named sets before it returns the same pointer, so
// creation and naming fit in one expression. The constructor sets all texts but the two mail
// addresses, which showEvent reads from the settings at each showing; the web address is read only
// when its button is clicked. Links leave through OpenLink, and help requests come in by the
// installed key or through event().
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* line(QWidget* parent, const char* name, const QString& text, int y, int h = 18) {
    auto* l = named(new QLabel(text, parent), name);
    l->setGeometry(88, y, 246, h);
    return l;
}

// Escaping keeps characters such as & and < in a stored address from being read as markup; both %1
// places take the same escaped text.
QString mailLink(const QString& address) {
    return QStringLiteral("<a href=\"mailto:%1\" style=\"color:#0000ff\">%1</a>")
        .arg(address.toHtmlEscaped());
}
} // namespace

// CustomizeWindowHint turns off the default title bar hints, so each wanted part of the frame is
// named here. The services are kept by reference and have to outlive the dialog.
TForm3::TForm3(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowTitle(QStringLiteral("About Lumatone95"));
    SetHelpContext(this, help::kAbout);
    UseDesignFont(this);
    setFixedSize(340, 246);

    WebButton = named(new QPushButton(this), "WebButton");
    // The button ends at x 14 + 59 = 73, left of the labels that start at 88, and its square
    // leaves a small margin around the 48 pixel icon.
    WebButton->setGeometry(14, 14, 59, 59);
    WebButton->setIcon(LumatonePicture(48));
    WebButton->setIconSize(QSize(48, 48));
    WebButton->setFlat(true);
    // Push buttons in a dialog are auto-default, so Enter would press this one while it has the
    // focus; without that, Enter stays with OKButton.
    WebButton->setAutoDefault(false);
    WebButton->setToolTip(QStringLiteral("Visit Lumatone Web Page"));

    ProductName = line(this, "ProductName", QStringLiteral("Lumatone95"), 12, 30);
    QFont big = ProductName->font();
    big.setPointSize(18);
    big.setBold(true);
    ProductName->setFont(big);
    Version = line(this, "Version", QStringLiteral("Version 1.1"), 46);
    Tested = line(this, "Tested", QStringLiteral("Tested on Quake2 version 3.17"), 66);
    Credits = line(this, "Credits",
                   QStringLiteral("A Windows front-end for Lumatone for DOS,\nby the Lumatone "
                                  "authors."),
                   92, 34);
    Notice = line(this, "Notice",
                  QStringLiteral("This program is freeware.\nUse it freely, at your own risk."),
                  130, 34);
    Mail1 = line(this, "Mail1", QString(), 168);
    // Each line is 18 high, so the first ends at 186 where this one starts; this one ends at 204,
    // ten pixels above the OK button.
    Mail2 = line(this, "Mail2", QString(), 186);
    for (QLabel* mail : {Mail1, Mail2}) {
        mail->setTextFormat(Qt::RichText);
        // The label must not open the link itself, or linkActivated would not be emitted and
        // MailClick would not run.
        mail->setOpenExternalLinks(false);
        mail->setCursor(Qt::PointingHandCursor);
        connect(mail, &QLabel::linkActivated, this, &TForm3::MailClick);
    }

    OKButton = named(new QPushButton(QStringLiteral("&Ok"), this), "OKButton");
    // Clear of the second mail line.
    OKButton->setGeometry(133, 214, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(WebButton, &QPushButton::clicked, this, &TForm3::WebButtonClick);
    FitCaptions(this);
    InstallHelpKey(this, [this](int context) { ShowHelp(services_, this, context); });
}

void TForm3::showEvent(QShowEvent* e) {
    // The addresses are settings; read them each time the box shows.
    platform::IniStore reg(QString::fromLatin1(keys::kStore));
    Mail1->setText(mailLink(
        reg.readString(keys::kTop, keys::kMail1, QString::fromLatin1(keys::kDefaultMail1))));
    Mail2->setText(mailLink(
        reg.readString(keys::kTop, keys::kMail2, QString::fromLatin1(keys::kDefaultMail2))));
    // Centres the box on the available area of the primary screen by taking half its own size off
    // that area's centre; without a screen the position is left to QDialog. This comes before the
    // base call, which places only a dialog that has not been moved.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

bool TForm3::event(QEvent* e) {
    if (HandleWhatsThis(this, e, [this](int context) { ShowHelp(services_, this, context); }))
        return true;
    return QDialog::event(e);
}

void TForm3::WebButtonClick() {
    // Read at the click, so a changed address counts while the box is still open.
    platform::IniStore reg(QString::fromLatin1(keys::kStore));
    OpenLink(services_, QUrl(reg.readString(keys::kTop, keys::kWebPage,
                                            QString::fromLatin1(keys::kDefaultWebPage))));
}

void TForm3::MailClick(const QString& link) {
    OpenLink(services_, QUrl(link));
}

} // namespace palette
