/*
 * Runs start-up in a fixed order: application identity and font, the single-instance lock,
 * first-run installation, the splash switch, then the main window. A hidden start stops there and
 * enters the event loop without showing the window. Otherwise the optional splash shows progress
 * texts while the options load into tOptions and the window, and it is closed before the window
 * appears.
 */
#include "StartUp.h"

#include "InstanceLock.h"
#include "StartupStatus.h"
#include "frmMain.h"
#include "frmSplash.h"

#include "engines/ConversionEngine.h"
#include "settings/FirstRunInstaller.h"
#include "settings/Options.h"
#include "settings/OptionsControls.h"
#include "settings/OptionsLoader.h"
#include "settings/RegistryRoutines.h"
#include "support/Identity.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>

bool IsHiddenStart(const QStringList& arguments)
{
    // The arguments after the program name, joined by spaces, must equal "-st" exactly; e.g.
    // ["app", "-st"] matches, while ["app", "-st", "x"] gives "-st x" and does not.
    return arguments.mid(1).join(QLatin1Char(' ')) == QStringLiteral("-st");
}

void ShowAlreadyRunning()
{
    const QString caption = QLatin1String(Identity::ProductName) + QStringLiteral(" - ")
        + QLatin1String(Identity::ProductVersion);
    QMessageBox box(QMessageBox::NoIcon, caption, caption + QStringLiteral(" already runs."), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("msgAlreadyRuns"));
    box.exec();
}

int RunStartUp(QApplication& app)
{
    QApplication::setApplicationName(QLatin1String(Identity::ProductName));
    QApplication::setApplicationVersion(QLatin1String(Identity::ProductVersion));
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    // Only the family changes; the platform's default point size is kept.
    font.setPointSizeF(QApplication::font().pointSizeF());
    QApplication::setFont(font);

    // The lock lives until RunStartUp returns, that is, through the whole event loop; a second
    // copy finds it taken, shows the notice and exits with code 0.
    const InstanceLock lock;
    if (!lock.acquired()) {
        ShowAlreadyRunning();
        return 0;
    }
    FirstRunInstaller::InstallIfNeeded();

    {
        RegistryRoutines early;
        // The splash switch is read by itself before the main window exists, so whether to show
        // the splash does not wait for the full option load.
        tOptions.chkDisplaySplash = ReadSplashSwitch(early);
    }

    auto mainWindow = std::make_unique<frmMain>();
    if (IsHiddenStart(QApplication::arguments()))
        return app.exec(); // loaded, hidden; runs until it is ended from outside

    QPointer<frmSplash> splash;
    if (tOptions.chkDisplaySplash) {
        splash = new frmSplash;
        SetStartupSplash(splash);
        splash->show();
        splash->repaint();
        splash->FadeIn();
    }

    SetStartupStatus(QStringLiteral("Loading options..."));
    RegistryRoutines store;
    OptionsControls controls(&mainWindow->conversionEngine());
    GetOptions(store, controls, tOptions, mainWindow.get());

    SetStartupStatus(QStringLiteral("Loading wizard..."));

    // The guarded pointer is null if the splash window has already been destroyed, and then
    // nothing is closed.
    if (splash) {
        splash->hide();
        splash->close();
    }
    // Status texts sent after this point go nowhere.
    SetStartupSplash(nullptr);
    mainWindow->show();
    return app.exec();
}
