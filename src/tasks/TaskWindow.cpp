/*
 * Builds the overwrite question and asks it in a Yes/No information box.
 */
#include "TaskWindow.h"

#include "support/InfoMessage.h"

QString OverwriteQuestionText(const QString& path)
{
    return QStringLiteral("The file :") + path + QStringLiteral(" already exists, overwrite it?");
}

bool AskOverwriteWithMessageBox(const QString& path)
{
    // Only a Yes answer returns true.
    return ShowInfoMessage(OverwriteQuestionText(path), true) == MessageCode::Yes;
}
