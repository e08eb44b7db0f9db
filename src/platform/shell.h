#pragma once

#include <QUrl>

namespace vm {

// Asks the desktop to open an address (web page, mail address or file) with
// the user's default program. Nothing is reported when no program is
// registered for it.
void openWithDesktop(const QUrl& url);

} // namespace vm
