#pragma once

#include <QString>

class frmSplash;

// The splash window that start-up shows, while it is shown (nullptr otherwise).
void SetStartupSplash(frmSplash* splash);

// Writes a start-up status text into the splash window; nothing when no splash is shown.
void SetStartupStatus(const QString& text);
