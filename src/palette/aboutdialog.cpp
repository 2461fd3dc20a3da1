// SPDX-License-Identifier: GPL-3.0-or-later
// The about box and its links.
#include "palette/aboutdialog.h"

#include "palette/fit.h"
#include "palette/helpcontext.h"
#include "palette/helpwindow.h"
#include "palette/keys.h"
#include "palette/links.h"
#include "palette/widgets.h"
#include "platform/inistore.h"
#include "platform/launcher.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace palette {

namespace {
// Builds a fixed-size about box from hand-placed labels, two mail links, a web page button and an
// OK button. The constructor leaves the mail labels empty; showEvent fills them from the settings
// and centres the box before it passes the event on. A click on a mail link goes through openMail
// to OpenLink, and help is reached both by the installed key and through event(). The services are
// held by reference and must outlive the box.
QLabel* line(QWidget* parent, const char* name, const QString& text, int y, int h = 18) {
    auto* l = named(new QLabel(text, parent), name);
    l->setGeometry(88, y, 246, h);
    return l;
}

// The address is escaped because it lands inside markup: "a&b" becomes "a&amp;b". The single arg()
// call fills both %1 places, the link target and the visible text.
QString mailLink(const QString& address) {
    return QStringLiteral("<a href=\"mailto:%1\" style=\"color:#0000ff\">%1</a>")
        .arg(address.toHtmlEscaped());
}
} // namespace

AboutDialog::AboutDialog(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowTitle(QStringLiteral("About Lumatone95"));
    SetHelpContext(this, help::kAbout);
    UseDesignFont(this);
    // The coordinates below are made for this size: the labels end at x 88 + 246 = 334 and the OK
    // button at y 214 + 25 = 239.
    setFixedSize(340, 246);

    webPageButton_ = WebPageButton(this, 14, 14);

    productNameLabel_ = line(this, "productNameLabel", QStringLiteral("Lumatone95"), 12, 30);
    // font() hands out a copy, so the changes take effect only with setFont(). The label is 30
    // high instead of 18 to hold the larger type.
    QFont big = productNameLabel_->font();
    big.setPointSize(18);
    big.setBold(true);
    productNameLabel_->setFont(big);
    versionLabel_ = line(this, "versionLabel", QStringLiteral("Version 1.1"), 46);
    testedLabel_ = line(this, "testedLabel", QStringLiteral("Tested on Quake2 version 3.17"), 66);
    creditsLabel_ = line(this, "creditsLabel",
                         QStringLiteral("A Windows front-end for Lumatone for DOS,\nby the "
                                        "Lumatone authors."),
                         92, 34);
    noticeLabel_ = line(this, "noticeLabel",
                        QStringLiteral("This program is freeware.\nUse it freely, at your own "
                                       "risk."),
                        130, 34);
    firstMailLabel_ = line(this, "firstMailLabel", QString(), 168);
    secondMailLabel_ = line(this, "secondMailLabel", QString(), 186);
    for (QLabel* mail : {firstMailLabel_, secondMailLabel_}) {
        mail->setTextFormat(Qt::RichText);
        // With this off the label emits linkActivated instead of opening the address itself, so
        // the click reaches openMail.
        mail->setOpenExternalLinks(false);
        mail->setCursor(Qt::PointingHandCursor);
        connect(mail, &QLabel::linkActivated, this, &AboutDialog::openMail);
    }

    okButton_ = named(new QPushButton(QStringLiteral("&Ok"), this), "okButton");
    // Clear of the second mail line.
    okButton_->setGeometry(133, 214, 75, 25);
    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(webPageButton_, &QPushButton::clicked, this, [this] { OpenWebPage(services_); });
    FitCaptions(this);
    InstallHelpKey(this, [this](int context) { ShowHelp(services_, this, context); });
}

void AboutDialog::showEvent(QShowEvent* e) {
    // The addresses are settings; read them each time the box shows.
    platform::IniStore reg(QString::fromLatin1(keys::kStore));
    firstMailLabel_->setText(mailLink(
        reg.readString(keys::kTop, keys::kMail1, QString::fromLatin1(keys::kDefaultMail1))));
    secondMailLabel_->setText(mailLink(
        reg.readString(keys::kTop, keys::kMail2, QString::fromLatin1(keys::kDefaultMail2))));
    // rect() starts at 0,0, so its centre is the offset from the corner to the middle: on a 1920
    // by 1040 area at the origin the box goes to 959 - 169 = 790, 519 - 122 = 397. Moving before
    // QDialog::showEvent matters, as that would otherwise place a box not yet moved by itself.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}

bool AboutDialog::event(QEvent* e) {
    // An event handled as a help request ends here; the others take the dialog's normal way.
    if (HandleWhatsThis(this, e, [this](int context) { ShowHelp(services_, this, context); }))
        return true;
    return QDialog::event(e);
}

void AboutDialog::openMail(const QString& link) {
    // The link is the href that mailLink wrote, already with its mailto: scheme.
    OpenLink(services_, QUrl(link));
}

} // namespace palette
