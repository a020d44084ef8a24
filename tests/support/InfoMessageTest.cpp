/*
 * Drives the modal message helper from a timer and records what the box showed: title, text,
 * reading direction, buttons, and the code returned for the button clicked.
 */
#include "support/InfoMessage.h"
#include "support/Translation.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

struct Seen
{
    QString title;
    QString text;
    bool rightToLeft = false;
    QMessageBox::StandardButtons buttons;
};

// Answers the next message box with the given button and notes what it showed.
void answerNextBox(QMessageBox::StandardButton answer, Seen& seen)
{
    // A zero-delay timer fires only once the box's own event loop is running, so by then the box
    // is the active modal widget; ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [answer, &seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = {box->windowTitle(), box->text(), box->layoutDirection() == Qt::RightToLeft, box->standardButtons()};
        box->button(answer)->click();
    });
}

} // namespace

TEST(ShowInfoMessage, ButtonsAndCodes)
{
    // Resets translation so the title and reading direction are the untranslated defaults.
    ResetTranslation();
    Seen seen;
    answerNextBox(QMessageBox::Ok, seen);
    // False asks for an Ok box and true for Yes and No; the returned code follows the button
    // clicked.
    EXPECT_EQ(ShowInfoMessage(QStringLiteral("Done."), false), MessageCode::Ok);
    EXPECT_EQ(seen.title, QStringLiteral("Tremolux"));
    EXPECT_EQ(seen.text, QStringLiteral("Done."));
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_FALSE(seen.rightToLeft);

    answerNextBox(QMessageBox::Yes, seen);
    EXPECT_EQ(ShowInfoMessage(QStringLiteral("Sure?"), true), MessageCode::Yes);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    answerNextBox(QMessageBox::No, seen);
    EXPECT_EQ(ShowInfoMessage(QStringLiteral("Sure?"), true), MessageCode::No);
}
