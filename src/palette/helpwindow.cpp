// SPDX-License-Identifier: GPL-3.0-or-later
// The help window over the HTML help.
#include "palette/helpwindow.h"

#include "palette/helpcontext.h"
#include "palette/links.h"
#include "palette/widgets.h"
#include "platform/boxes.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace palette {

namespace {
QPushButton* button(QWidget* parent, const char* name, const char* caption) {
    auto* b = named(new QPushButton(QString::fromLatin1(caption), parent), name);
    // Push buttons in a dialog are auto-default otherwise, and Enter would press one of them while
    // the user reads.
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The services are kept by reference and must outlive the window. The flags make it a full window
// with minimize and maximize buttons although it is a dialog with a parent.
HelpWindow::HelpWindow(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      services_(services) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Lumatone95 Help"));
    helpText_ = named(new QTextBrowser(this), "helpText");
    // Every link is looked at first: the help's own sections show here, the rest goes out.
    helpText_->setOpenLinks(false);
    helpText_->setOpenExternalLinks(false);
    backButton_ = button(this, "backButton", "&Back");
    forwardButton_ = button(this, "forwardButton", "&Forward");
    contentsButton_ = button(this, "contentsButton", "C&ontents");
    closeButton_ = button(this, "closeButton", "&Close");
    // Nothing has been visited yet; from here on the browser's backwardAvailable and
    // forwardAvailable signals switch both buttons.
    backButton_->setEnabled(false);
    forwardButton_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(backButton_);
    buttons->addWidget(forwardButton_);
    buttons->addWidget(contentsButton_);
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(helpText_);
    layout->addLayout(buttons);
    resize(620, 560);
    // A longer section reads with more room: the grip shows that the window can be made larger.
    setSizeGripEnabled(true);

    connect(helpText_, &QTextBrowser::anchorClicked, this, &HelpWindow::follow);
    connect(helpText_, &QTextBrowser::backwardAvailable, backButton_, &QWidget::setEnabled);
    connect(helpText_, &QTextBrowser::forwardAvailable, forwardButton_, &QWidget::setEnabled);
    connect(backButton_, &QPushButton::clicked, helpText_, &QTextBrowser::backward);
    connect(forwardButton_, &QPushButton::clicked, helpText_, &QTextBrowser::forward);
    connect(contentsButton_, &QPushButton::clicked, this, [this] { showContext(0); });
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
}

bool HelpWindow::showContext(int context) {
    // The file is checked on each call, before the browser is touched, so a failure leaves the
    // text on display and its history as they were.
    const QFileInfo file(services_.helpFile);
    if (!file.isFile() || !file.isReadable()) {
        services_.boxes.message(QStringLiteral("The help cannot be shown: its file is missing.\r") +
                                services_.helpFile);
        return false;
    }
    const QUrl url = HelpUrl(services_.helpFile, context);
    // The same document at another anchor only scrolls; a first showing reads the file.
    if (helpText_->source().adjusted(QUrl::RemoveFragment) != url.adjusted(QUrl::RemoveFragment))
        helpText_->clearHistory();
    helpText_->setSource(url);
    if (context == 0) helpText_->scrollToAnchor(QString());
    // The document's own title replaces the one set in the constructor; a document without a title
    // leaves the caption alone.
    if (const QString title = helpText_->documentTitle(); !title.isEmpty()) setWindowTitle(title);
    return true;
}

void HelpWindow::follow(const QUrl& link) {
    // Links in the document may be relative: "#ctx270" becomes the current file's address with
    // that anchor. The comparison ignores anchors, so only links within the same file stay here,
    // and another local file goes to OpenLink like a web address.
    const QUrl target = helpText_->source().resolved(link);
    if (target.isLocalFile() && target.adjusted(QUrl::RemoveFragment) ==
                                    helpText_->source().adjusted(QUrl::RemoveFragment)) {
        helpText_->setSource(target);
        return;
    }
    OpenLink(services_, target);
}

void ShowHelp(Services& services, QWidget* from, int context, bool modal) {
    QWidget* owner = from->window();
    // Climbs from window to parent window up to the outermost one. The search below covers all its
    // descendants, so it finds the help window even when another dialog owns it at the moment.
    QWidget* top = owner;
    while (top->parentWidget())
        top = top->parentWidget()->window();
    auto* help = top->findChild<HelpWindow*>();
    // The owner is also the Qt parent and deletes the help window along with itself; the next call
    // then finds none and makes a new one.
    if (!help) help = new HelpWindow(services, owner);
    if (help->parentWidget() != owner) {
        // Changing the parent hides the window and can lose its place, so both facts are noted
        // first. The flags are passed again because setParent without them would turn the dialog
        // into a plain child inside the owner.
        const bool shown = help->isVisible();
        const QRect where = help->geometry();
        help->setParent(owner, help->windowFlags());
        if (shown) help->setGeometry(where);
    }
    // Loading comes before showing; on failure showContext has already told the user.
    if (!help->showContext(context)) return;
    if (modal) {
        // Qt applies a change of modality only when a window is shown anew, so one that is already
        // open must be hidden before it runs modally.
        help->hide();
        services.runModal(*help);
        return;
    }
    help->show();
    // The window may already be open behind others, where show alone changes nothing.
    help->raise();
    help->activateWindow();
}

} // namespace palette
