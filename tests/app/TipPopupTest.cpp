/*
 * Pins down the pop-up tip's geometry, its show/hide cycle and its time-out. The layout test reads
 * titleRect, textRect and tipSize after each setter, so every setter must redo the layout at once.
 * The show test places the tip at an owner-relative point mapped to global coordinates. A click of
 * either button hides the tip and emits Click once, and clicks while hidden do nothing. The
 * time-out test uses real waits: a negative time-out never fires, a positive one emits TimedOut
 * once and hides the tip, and showing again restarts the count.
 */
#include "support/tipPopup.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QTest>

TEST(TipPopup, LayoutFollowsTitleIconAndText)
{
    tipPopup tip;
    tip.setTitle(QStringLiteral("Task Profile"));
    tip.setText(QStringLiteral("Task:\t1"));
    // A short title and text keep the minimum width.
    EXPECT_EQ(tip.tipSize().width(), tipPopup::MinimumWidth);
    EXPECT_EQ(tip.titleRect().topLeft(), QPoint(4, 4));
    const int titleHeight = tip.titleRect().height();
    // The text starts 4 pixels below the title and is inset 8 pixels on each side.
    EXPECT_EQ(tip.textRect().top(), titleHeight + 4);
    EXPECT_EQ(tip.textRect().left(), 8);
    EXPECT_EQ(tip.textRect().width(), tipPopup::MinimumWidth - 16);
    // The height is the text bottom plus 16 plus 8; for example, a text top of 20 and height 15
    // give 59.
    EXPECT_EQ(tip.tipSize().height(), tip.textRect().top() + tip.textRect().height() + 16 + 8);
    EXPECT_EQ(tip.size(), tip.tipSize());

    // The information icon moves the title 24 pixels right; an unknown number removes it.
    tip.setStandardIcon(tipPopup::IconInformation);
    EXPECT_EQ(tip.titleRect().left(), 28);
    EXPECT_GE(tip.textRect().top(), 24);
    tip.setStandardIcon(5);
    EXPECT_EQ(tip.titleRect().left(), 4);

    // No title: the text starts 4 pixels below the pointer band.
    tip.setTitle(QString());
    EXPECT_EQ(tip.textRect().top(), 4);

    // A long text wraps and makes the tip taller, never wider.
    const int oneLine = tip.tipSize().height();
    // Every fifth character becomes a space, giving 80 four-letter words that can be wrapped; one
    // unbroken run could not be.
    tip.setText(QString(400, QLatin1Char('w')).replace(QStringLiteral("wwwww"), QStringLiteral("wwww ")));
    EXPECT_EQ(tip.tipSize().width(), tipPopup::MinimumWidth);
    // Growing by more than one font line height shows the text wrapped onto more than one extra
    // line.
    EXPECT_GT(tip.tipSize().height(), oneLine + QFontMetrics(tip.Font()).height());

    // A very long title widens the tip beyond the minimum.
    tip.setTitle(QString(120, QLatin1Char('M')));
    EXPECT_GT(tip.tipSize().width(), tipPopup::MinimumWidth);
}

TEST(TipPopup, ShowsAtThePointAndAClickHidesItOnce)
{
    QWidget owner;
    owner.setGeometry(50, 60, 400, 300);
    owner.show();
    tipPopup tip(&owner);
    QSignalSpy clicks(&tip, &tipPopup::Click);

    // Before Show the tip is hidden, and a click on it emits nothing.
    QTest::mouseClick(&tip, Qt::LeftButton, {}, QPoint(40, 30)); // hidden: nothing
    EXPECT_EQ(clicks.count(), 0);

    tip.setTitle(QStringLiteral("Task Profile"));
    tip.setText(QStringLiteral("Click Here To Edit This Task."));
    tip.Show(&owner, 10, 20);
    EXPECT_TRUE(tip.Showing());
    EXPECT_TRUE(tip.isVisible());
    // Show takes owner coordinates, so (10,20) lands at the owner's mapped global point.
    EXPECT_EQ(tip.pos(), owner.mapToGlobal(QPoint(10, 20)));
    // The tip is its own top-level window, not a child drawn inside the owner.
    EXPECT_TRUE(tip.isWindow());

    // A right click counts too, and one click hides the tip.
    QTest::mouseClick(&tip, Qt::RightButton, {}, QPoint(100, 40));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(tip.Showing());
    EXPECT_FALSE(tip.isVisible());
    // The tip is hidden now, so this click adds nothing.
    QTest::mouseClick(&tip, Qt::LeftButton, {}, QPoint(100, 40));
    EXPECT_EQ(clicks.count(), 1);
}

TEST(TipPopup, TimesOutOnceAfterItsTimeAndNeverWithoutOne)
{
    tipPopup tip;
    tip.setText(QStringLiteral("x"));
    QSignalSpy timedOut(&tip, &tipPopup::TimedOut);

    // -1 means no time-out, so the tip still shows after 350 ms.
    tip.setTimeOut(-1);
    tip.Show(nullptr, 0, 0);
    QTest::qWait(350);
    EXPECT_TRUE(tip.Showing());
    EXPECT_EQ(timedOut.count(), 0);
    tip.Hide();

    tip.setTimeOut(300);
    QElapsedTimer clock;
    clock.start();
    tip.Show(nullptr, 0, 0);
    // wait() runs the event loop for up to five seconds so the timer can fire.
    ASSERT_TRUE(timedOut.wait(5000));
    const qint64 after = clock.elapsed();
    EXPECT_GE(after, 300);
    EXPECT_FALSE(tip.Showing());
    // Waiting past the deadline again checks that the time-out fires only once.
    QTest::qWait(250);
    EXPECT_EQ(timedOut.count(), 1);

    // Showing again restarts the time-out.
    tip.Show(nullptr, 0, 0);
    QTest::qWait(200);
    // This second Show at 200 ms restarts the 300 ms count, so nothing has fired at 400 ms.
    // Without the restart, TimedOut would have come at 300 ms.
    tip.Show(nullptr, 5, 5);
    QTest::qWait(200);
    EXPECT_TRUE(tip.Showing());
    EXPECT_EQ(timedOut.count(), 1);
    ASSERT_TRUE(timedOut.wait(5000));
    EXPECT_EQ(timedOut.count(), 2);
}
