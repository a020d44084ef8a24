#pragma once

#include <QString>

class TaskTable;

// The one writer of a row's progress. A percentage (the text holds a number 0..100) puts the
// fraction into column 25 and "45%" into column 6; any other text goes into column 6 as it
// stands and column 25 drops to "0".
void DrowProgress(TaskTable& table, int row, const QString& text, bool isPercentage);

// The progress texts a run leaves in a row.
QString AlreadyExistText();          // "Already exist."
QString SourceRemovedText();         // "Source removed"
QString ConversionErrorText(int code); // "Conversion Error (N)"
