// SPDX-License-Identifier: GPL-3.0-or-later
// Web and mail addresses handed to the desktop. Where the desktop has no program for an
// address, the user is told so instead of nothing happening.
#pragma once

#include <QStringList>
#include <QUrl>

namespace palette {

struct Services;

// Whether the desktop has a program that opens url, judged the way xdg-open chooses one: a
// default handler for the address's scheme (xdg-mime), the BROWSER variable, or one of the
// browsers it tries, looked for in folders. Always true on Windows, whose shell decides.
bool DesktopHandles(const QUrl& url, const QStringList& folders);

// What the user reads when an address cannot be opened; it has been put on the clipboard.
QString NoHandlerMessage(const QUrl& url);

// Opens url with the desktop's program; when there is none, or it cannot be started, the
// address goes to the clipboard and a box says so. True when it was handed on.
bool OpenLink(Services& services, const QUrl& url);
// Opens the tool's web page, whose address is a setting.
bool OpenWebPage(Services& services);

} // namespace palette
