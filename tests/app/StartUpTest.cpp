/*
 * Checks the desktop program's start-up path: the hidden-start switch, the single-instance lock
 * and its refusal message, the splash window that fades in and relays status text, and the main
 * window writing a start line into the journal. The lock tests rely on TestHome: two locks clash
 * inside one home, while a second home lets both succeed. The message box is answered from a
 * zero-delay timer queued before ShowAlreadyRunning. That timer can only find the box if the call
 * runs an event loop while the box is shown.
 */
#include "app/InstanceLock.h"
#include "app/StartUp.h"
#include "app/StartupStatus.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "support/Journal.h"

#include "testmain/TestHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

TEST(StartUp, OnlyTheExactSwitchStartsHidden)
{
    const QString exe = QStringLiteral("tremolux");
    // Only an argument list of exactly the program name plus the lowercase switch counts; changed
    // case, an extra argument or a trailing space each reject it.
    EXPECT_TRUE(IsHiddenStart({exe, QStringLiteral("-st")}));
    EXPECT_FALSE(IsHiddenStart({exe, QStringLiteral("-ST")}));
    EXPECT_FALSE(IsHiddenStart({exe, QStringLiteral("-st"), QStringLiteral("x")}));
    EXPECT_FALSE(IsHiddenStart({exe, QStringLiteral("-st ")}));
    EXPECT_FALSE(IsHiddenStart({exe}));
}

TEST(StartUp, SecondCopyIsRefusedWithTheMessage)
{
    TestHome home;
    // The lock is held while this object lives, so a second lock made in the same home must fail.
    const InstanceLock first;
    ASSERT_TRUE(first.acquired());
    const InstanceLock second;
    EXPECT_FALSE(second.acquired());

    QString text, caption;
    // Queued before ShowAlreadyRunning so it runs once the box is up and modal. It copies both
    // texts and accepts the box so the call can return.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            text = box->text();
            caption = box->windowTitle();
            box->accept();
        }
    });
    ShowAlreadyRunning();
    EXPECT_EQ(text, QStringLiteral("Tremolux - 1.0 already runs."));
    EXPECT_EQ(caption, QStringLiteral("Tremolux - 1.0"));
}

TEST(StartUp, AnotherHomeIsAnotherProgram)
{
    TestHome a;
    const InstanceLock first;
    // The second TestHome is made before the second lock, so that lock belongs to another home and
    // succeeds too.
    TestHome b;
    const InstanceLock second;
    EXPECT_TRUE(first.acquired());
    EXPECT_TRUE(second.acquired());
}

TEST(Splash, FadesInToFullyOpaqueAndShowsStatus)
{
    auto* splash = new frmSplash;
    QPointer<frmSplash> guard(splash);
    splash->show();
    // Opacity is checked right after FadeIn with no event processing, so the fade must have
    // finished by the time it returns.
    splash->FadeIn();
    EXPECT_DOUBLE_EQ(splash->windowOpacity(), 1.0);
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("lblAppTitle"))->text(), QStringLiteral("Tremolux 1.0"));
    EXPECT_EQ(splash->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 1.0"));
    EXPECT_EQ(splash->status(), QStringLiteral("Loading..."));

    // Once registered, SetStartupStatus forwards its text to this splash's status line.
    SetStartupSplash(splash);
    SetStartupStatus(QStringLiteral("Loading options..."));
    EXPECT_EQ(splash->status(), QStringLiteral("Loading options..."));

    // A double-click on a label does nothing; on the background it closes the splash.
    QTest::mouseDClick(splash->findChild<QLabel*>(QStringLiteral("lblStat")), Qt::LeftButton);
    EXPECT_TRUE(guard && splash->isVisible());
    // The test relies on no label covering the point 3 pixels in from the bottom-right corner.
    QTest::mouseDClick(splash, Qt::LeftButton, {}, QPoint(splash->width() - 3, splash->height() - 3));
    // The splash is destroyed through a deferred delete; flushing those events lets the QPointer
    // see it gone.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    SetStartupStatus(QStringLiteral("nobody listens")); // no splash: nothing happens
}

TEST(MainWindow, LoadingNotesTheStartInTheJournal)
{
    TestHome home;
    // The Journal folder is made first so the start line written while frmMain is built has a
    // folder to land in.
    QDir(home.path()).mkpath(QStringLiteral("Journal"));
    frmMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tremolux 1.0"));
    QFile journal(JournalFilePath());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_TRUE(journal.readAll().contains(" : Start Project"));
}
