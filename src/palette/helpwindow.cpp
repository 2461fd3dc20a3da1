// SPDX-License-Identifier: GPL-3.0-or-later
// The help window over the HTML help.
#include "palette/helpwindow.h"

#include "palette/helpcontext.h"
#include "palette/links.h"
#include "platform/boxes.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace palette {

namespace {
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = new QPushButton(QString::fromLatin1(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

HelpWindow::HelpWindow(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      services_(services) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Lumatone95 Help"));
    HelpText = new QTextBrowser(this);
    HelpText->setObjectName(QStringLiteral("HelpText"));
    // Every link is looked at first: the help's own sections show here, the rest goes out.
    HelpText->setOpenLinks(false);
    HelpText->setOpenExternalLinks(false);
    BackButton = button(this, "BackButton", "&Back");
    ForwardButton = button(this, "ForwardButton", "&Forward");
    ContentsButton = button(this, "ContentsButton", "C&ontents");
    CloseButton = button(this, "CloseButton", "&Close");
    BackButton->setEnabled(false);
    ForwardButton->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addWidget(ForwardButton);
    buttons->addWidget(ContentsButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HelpText);
    layout->addLayout(buttons);
    resize(620, 560);

    connect(HelpText, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    connect(HelpText, &QTextBrowser::backwardAvailable, BackButton, &QWidget::setEnabled);
    connect(HelpText, &QTextBrowser::forwardAvailable, ForwardButton, &QWidget::setEnabled);
    connect(BackButton, &QPushButton::clicked, HelpText, &QTextBrowser::backward);
    connect(ForwardButton, &QPushButton::clicked, HelpText, &QTextBrowser::forward);
    connect(ContentsButton, &QPushButton::clicked, this, [this] { showContext(0); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

bool HelpWindow::showContext(int context) {
    const QFileInfo file(services_.helpFile);
    if (!file.isFile() || !file.isReadable()) {
        services_.boxes.message(QStringLiteral("The help cannot be shown: its file is missing.\r") +
                                services_.helpFile);
        return false;
    }
    const QUrl url = HelpUrl(services_.helpFile, context);
    // The same document at another anchor only scrolls; a first showing reads the file.
    if (HelpText->source().adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
        HelpText->clearHistory();
    HelpText->setSource(url);
    if (context == 0) HelpText->scrollToAnchor(QString());
    if (const QString title = HelpText->documentTitle(); !title.isEmpty()) setWindowTitle(title);
    return true;
}

void HelpWindow::follow(const QUrl& link) {
    const QUrl target = HelpText->source().resolved(link);
    if (target.isLocalFile() && target.adjusted(QUrl::RemoveFragment) ==
                                    HelpText->source().adjusted(QUrl::RemoveFragment)) {
        HelpText->setSource(target);
        return;
    }
    OpenLink(services_, target);
}

void ShowHelp(Services& services, QWidget* from, int context, bool modal) {
    QWidget* owner = from->window();
    QWidget* top = owner;
    while (top->parentWidget())
        top = top->parentWidget()->window();
    auto* help = top->findChild<HelpWindow*>();
    if (!help) help = new HelpWindow(services, owner);
    if (help->parentWidget() != owner) {
        const bool shown = help->isVisible();
        const QRect where = help->geometry();
        help->setParent(owner, help->windowFlags());
        if (shown) help->setGeometry(where);
    }
    if (!help->showContext(context)) return;
    if (modal) {
        help->hide();
        services.runModal(*help);
        return;
    }
    help->show();
    help->raise();
    help->activateWindow();
}

} // namespace palette
