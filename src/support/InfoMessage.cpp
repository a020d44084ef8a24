/*
 * Shows a modal Qt message box titled with the product name and maps the pressed button to the
 * platform codes in MessageCode.
 */
#include "InfoMessage.h"

#include "Identity.h"
#include "Translation.h"

#include <QApplication>
#include <QMessageBox>

short ShowInfoMessage(const QString& prompt, bool askYesNo)
{
    // Without a widget application no box can be shown, so the answer is 0, as for a failure.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(Identity::ProductName), prompt,
                    askYesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                    QApplication::activeWindow());
    if (RightToLeft())
        box.setLayoutDirection(Qt::RightToLeft);
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MessageCode::Ok;
    case QMessageBox::Yes:
        return MessageCode::Yes;
    case QMessageBox::No:
        return MessageCode::No;
    default:
        return 0;
    }
}
