/*
 * Applies the rules by which each control accepts a stored value. An invalid `QVariant` means a
 * missing value and gives the control's empty default. Any other value is parsed and range-checked
 * before the control changes, so a refused value leaves the control as it was.
 */
#include "OptionControls.h"

bool parseWholeNumber(const QVariant& stored, qint64& number)
{
    if (!stored.isValid())
        return false;
    // Integer variants are taken as they are. Anything else goes through trimmed text, so " 12 "
    // gives 12, while "1.5" and "" are refused.
    if (stored.typeId() == QMetaType::Int || stored.typeId() == QMetaType::LongLong) {
        number = stored.toLongLong();
        return true;
    }
    bool ok = false;
    const qint64 n = stored.toString().trimmed().toLongLong(&ok);
    if (ok)
        number = n;
    return ok;
}

bool CheckBoxControl::assign(const QVariant& stored)
{
    if (!stored.isValid()) { // missing: the control takes it as 0
        checked = false;
        return true;
    }
    qint64 n = 0;
    // Only 0 and 1 are accepted; "2" or "-1" is refused.
    if (!parseWholeNumber(stored, n) || n < 0 || n > 1)
        return false;
    checked = n == 1;
    return true;
}

bool OptionButtonControl::parse(const QVariant& stored, bool& value)
{
    if (!stored.isValid()) {
        value = false;
        return true;
    }
    const QString text = stored.toString().trimmed();
    // "True" or "False" in any case first; otherwise any whole number counts, nonzero as selected,
    // so "2" selects.
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    qint64 n = 0;
    if (!parseWholeNumber(stored, n))
        return false;
    value = n != 0;
    return true;
}

bool ColourControl::assign(const QVariant& stored)
{
    if (!stored.isValid()) {
        colour = 0;
        return true;
    }
    qint64 n = 0;
    // Accepts the signed or unsigned 32-bit range, so 4294967295 and -1 both become -1.
    if (!parseWholeNumber(stored, n) || n < -0x80000000LL || n > 0xFFFFFFFFLL)
        return false;
    colour = static_cast<qint32>(static_cast<quint32>(n));
    return true;
}

bool ListControl::assignText(const QVariant& stored)
{
    const QString wanted = stored.toString();
    for (int i = 0; i < items.size(); ++i) {
        // The first item equal to the text ignoring case wins. A missing value turns into empty
        // text and matches only an empty item.
        if (items.at(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            index = i;
            return true;
        }
    }
    return false;
}

bool ListControl::assignIndex(const QVariant& stored)
{
    qint64 n = 0;
    if (!stored.isValid())
        n = 0; // missing: the first item
    else if (!parseWholeNumber(stored, n))
        return false;
    // For 4 items the accepted range is −1 to 3.
    if (n < -1 || n >= items.size())
        return false;
    index = static_cast<int>(n);
    return true;
}

void ListControl::setItems(const QStringList& list)
{
    items = list;
    // A former index may not fit the new list, so the selection is cleared.
    index = -1;
}

bool SliderControl::assign(const QVariant& stored)
{
    qint64 n = 0;
    if (!stored.isValid())
        n = 0;
    else if (!parseWholeNumber(stored, n))
        return false;
    // A missing value becomes 0, which is still refused when `minimum` is above 0.
    if (n < minimum || n > maximum)
        return false;
    value = static_cast<int>(n);
    return true;
}
