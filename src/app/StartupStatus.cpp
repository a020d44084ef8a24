/*
 * Keeps the start-up splash in a guarded pointer, so status texts reach it while it lives and are
 * dropped once it is gone or unset.
 */
#include "StartupStatus.h"

#include "frmSplash.h"

#include <QPointer>

namespace {

QPointer<frmSplash>& currentSplash()
{
    static QPointer<frmSplash> splash; // the one splash window of start-up
    return splash;
}

} // namespace

void SetStartupSplash(frmSplash* splash)
{
    currentSplash() = splash;
}

void SetStartupStatus(const QString& text)
{
    if (frmSplash* splash = currentSplash())
        splash->setStatus(text);
}
