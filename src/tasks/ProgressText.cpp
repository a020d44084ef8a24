/*
 * Writes progress values into a row and supplies the fixed status texts a run leaves behind.
 */
#include "ProgressText.h"

#include "TaskTable.h"

#include <cmath>

void DrowProgress(TaskTable& table, int row, const QString& text, bool isPercentage)
{
    // Rows outside 1..RowCount() are ignored, so a stale row number writes nothing.
    if (row < 1 || row > table.RowCount())
        return;
    if (isPercentage) {
        // Text that is not a number reads as 0. "45.6" stores 0.456 in column 25 and shows "46%".
        const double percent = text.trimmed().toDouble();
        table.SetCell(row, TaskColumn::COL_PERCENT, QString::number(percent / 100.0));
        // "##" shows the rounded number, nothing for zero.
        const long long shown = std::llround(percent);
        // llround takes 0.4 to 0, which shows only "%".
        table.SetCell(row, TaskColumn::Progress,
                      (shown == 0 ? QString() : QString::number(shown)) + QLatin1Char('%'));
    } else {
        table.SetCell(row, TaskColumn::COL_PERCENT, QStringLiteral("0"));
        table.SetCell(row, TaskColumn::Progress, text);
    }
}

QString AlreadyExistText()
{
    return QStringLiteral("Already exist.");
}

QString SourceRemovedText()
{
    return QStringLiteral("Source removed");
}

QString ConversionErrorText(int code)
{
    return QStringLiteral("Conversion Error (%1)").arg(code);
}
