/*
 * Hands the address to Qt's desktop services and ignores whether opening succeeded.
 */
#include "platform/shell.h"

#include <QDesktopServices>

namespace vm {

void openWithDesktop(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

} // namespace vm
