#pragma once

#include <QStringList>

class QApplication;

// The program's start: identity, one copy only, the splash, the options and the main window.
// Returns the process exit code.
int RunStartUp(QApplication& app);

// The command line as one text is exactly "-st": start with the main window hidden.
bool IsHiddenStart(const QStringList& arguments);

// Shows the refusal of a second copy: "Tremolux - 1.0 already runs."
void ShowAlreadyRunning();
