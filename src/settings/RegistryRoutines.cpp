/*
 * Gives registry-style access to values kept in a SettingsDatabase. Each call addresses the key
 * made from the root, a backslash and the current subkey within the current hive, converts between
 * QVariant and stored bytes by type number, and passes the bytes to the database. readValue and
 * writeValue hold the conversions: text as UTF-8, numbers as four little-endian bytes, booleans as
 * "True"/"False" or -1/0. Enumeration presents values as display text instead, with binary shown
 * as hex pairs and multi-text joined by commas. The "remote" calls act only when the computer name
 * resolves to this machine.
 */
#include "RegistryRoutines.h"

#include "SettingsDatabase.h"

#include <QSysInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

// %NAME% references of set variables are replaced; unknown ones stay as written.
QString expandEnvironment(const QString& text)
{
    // Each match is the shortest %...% pair with at least one character between: with HOME set to
    // "/u", "%HOME%/x" becomes "/u/x", while "%NOPE%/x", a lone "%" and "%%" are copied unchanged.
    static const QRegularExpression reference(QStringLiteral("%([^%]+)%"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    QString result;
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between the previous match and this one unchanged.
        result += text.mid(last, m.capturedStart() - last);
        result += env.contains(m.captured(1)) ? env.value(m.captured(1)) : m.captured(0);
        last = m.capturedEnd();
    }
    return result + text.mid(last);
}

QString textOf(const QVariant& value)
{
    // A bool is written as "True" or "False"; any other type goes through toString.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

qint32 numberOf(const QVariant& value)
{
    // True becomes -1 (all bits set) and false 0; other types go through toLongLong and keep only
    // their low 32 bits.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? -1 : 0;
    return static_cast<qint32>(value.toLongLong());
}

QString hexBytes(const QByteArray& bytes)
{
    QStringList parts;
    // Each byte becomes two uppercase hex digits, so the bytes 0x0a, 0xff show as "0A FF".
    for (const char b : bytes)
        parts.append(QStringLiteral("%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(QLatin1Char(' '));
}

} // namespace

RegistryRoutines::RegistryRoutines()
    : RegistryRoutines(SettingsDatabase::defaultFilePath())
{
}

RegistryRoutines::RegistryRoutines(const QString& storeFile)
    : m_db(std::make_unique<SettingsDatabase>(storeFile))
{
}

RegistryRoutines::~RegistryRoutines() = default;

QString RegistryRoutines::addressedKey() const
{
    // Root "R" and subkey "General" give "R\General"; an empty subkey leaves "R\", whose trailing
    // backslash the database strips.
    return m_keyRoot + QLatin1Char('\\') + m_subkey;
}

QVariant RegistryRoutines::readValue(quint32 hive, const QString& key, const QString& name,
                                     const QVariant& result) const
{
    const auto stored = m_db->value(hive, key, name);
    // A missing value, or a missing key, answers the caller's default.
    if (!stored)
        return result;
    const QByteArray data = stored->data.value_or(QByteArray());
    switch (stored->type) {
    case RegType::Text:
        // Only SQL NULL data falls back to the default; stored empty text reads back as an empty
        // string.
        return stored->data ? QVariant(QString::fromUtf8(data)) : result;
    case RegType::ExpandText:
        return stored->data ? QVariant(expandEnvironment(QString::fromUtf8(data))) : result;
    case RegType::Binary:
        // Binary never falls back: NULL data reads as an empty byte array.
        return data;
    case RegType::Number: {
        // Bytes 01 00 00 00 give 1 and FF FF FF FF give -1; bytes past the fourth are ignored, and
        // fewer than four answer the default.
        if (data.size() < 4)
            return result;
        const auto* b = reinterpret_cast<const uchar*>(data.constData());
        return qint32(quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24);
    }
    case RegType::MultiText: {
        QString text = QString::fromUtf8(data);
        // Trailing NULs are cut; if nothing is left, or the text starts with a NUL, the default is
        // answered, while inner NULs are kept.
        while (text.endsWith(QChar(0)))
            text.chop(1);
        if (text.isEmpty() || text.startsWith(QChar(0)))
            return result;
        return text;
    }
    default:
        return result;
    }
}

bool RegistryRoutines::writeValue(quint32 hive, const QString& key, const QString& name,
                                  const QVariant& value, int type)
{
    QByteArray data;
    switch (type) {
    case RegType::Text:
    case RegType::ExpandText:
        data = textOf(value).toUtf8();
        break;
    case RegType::Binary:
        data = value.toByteArray();
        break;
    case RegType::Number: {
        const quint32 n = static_cast<quint32>(numberOf(value));
        data = QByteArray(4, 0);
        for (int i = 0; i < 4; ++i)
            data[i] = char((n >> (8 * i)) & 0xFF);
        break;
    }
    case RegType::MultiText:
        data = textOf(value).toUtf8();
        break;
    default:
        // An unknown type answers false without touching the store.
        return false;
    }
    // The database refuses a value whose key does not exist, so CreateKey must run before the
    // first write to a new key.
    return m_db->setValue(hive, key, name, type, data);
}

QVariant RegistryRoutines::GetRegistryValue(const QString& ValueName, const QVariant& DefaultValue) const
{
    return readValue(m_hkey, addressedKey(), ValueName, DefaultValue);
}

bool RegistryRoutines::SetRegistryValue(const QString& ValueName, const QVariant& value, int DType)
{
    return writeValue(m_hkey, addressedKey(), ValueName, value, DType);
}

bool RegistryRoutines::KeyExists() const
{
    return m_db->keyExists(m_hkey, addressedKey());
}

bool RegistryRoutines::CreateKey(const QString& KeyName)
{
    // An empty name creates the current subkey; any other name is taken relative to the root, with
    // every missing ancestor created as well.
    return m_db->createKey(m_hkey, m_keyRoot + QLatin1Char('\\') + (KeyName.isEmpty() ? m_subkey : KeyName));
}

void RegistryRoutines::DeleteKey(const QString& KeyName)
{
    // The name is always appended to the root, so an empty name addresses the root itself, which
    // after normalisation removes the root and every key below it.
    m_db->deleteKey(m_hkey, m_keyRoot + QLatin1Char('\\') + KeyName);
}

int RegistryRoutines::DeleteValue(const QString& ValueName)
{
    return m_db->deleteValue(m_hkey, addressedKey(), ValueName);
}

QStringList RegistryRoutines::EnumRegistryKeys(quint32 hkey, const QString& KeyName) const
{
    // A named key that does not exist answers an empty list, while an empty name lists the keys at
    // the top of the hive.
    if (!KeyName.isEmpty() && !m_db->keyExists(hkey, KeyName))
        return {};
    return m_db->subkeys(hkey, KeyName);
}

QList<QPair<QString, QVariant>> RegistryRoutines::EnumRegistryValues(quint32 hkey, const QString& KeyName) const
{
    QList<QPair<QString, QVariant>> result;
    for (const SettingsDatabase::StoredValue& v : m_db->values(hkey, KeyName)) {
        const QByteArray data = v.data.value_or(QByteArray());
        QVariant item;
        switch (v.type) {
        case RegType::Text:
            item = QString::fromUtf8(data);
            break;
        case RegType::ExpandText: {
            QString text = expandEnvironment(QString::fromUtf8(data));
            // Expanded text is then cut at its first NUL.
            item = TrimNull(text);
            break;
        }
        case RegType::Binary:
            item = hexBytes(data);
            break;
        case RegType::Number:
            // Numbers are read a second time through readValue, giving a qint32, or an empty
            // QVariant when fewer than four bytes are stored.
            item = readValue(hkey, KeyName, v.name, QVariant());
            break;
        case RegType::MultiText: {
            QString text = QString::fromUtf8(data);
            while (text.endsWith(QChar(0)))
                text.chop(1);
            // Inner NULs become commas, so "a\0b\0\0" shows as "a,b".
            item = text.replace(QChar(0), QLatin1Char(','));
            break;
        }
        default:
            // A value of unknown type is still listed, with an empty QVariant.
            break;
        }
        result.append({v.name, item});
    }
    return result;
}

bool RegistryRoutines::IsLocalComputer(const QString& name)
{
    QString n = name;
    // Leading backslashes are dropped, so "\\host" is compared as "host".
    while (n.startsWith(QLatin1Char('\\')))
        n.remove(0, 1);
    return n.isEmpty() || n == QStringLiteral(".") || n.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
        || n.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0;
}

QVariant RegistryRoutines::ReadRemoteRegistryValue(const QString& sRemoteComputer, quint32 hkey,
                                                   const QString& ValueName, const QString& KeyPath) const
{
    // A name that is not this machine answers the text "Error!", not an empty QVariant.
    if (!IsLocalComputer(sRemoteComputer))
        return QStringLiteral("Error!");
    // An explicit KeyPath is used as given, in the given hive, without the root in front of it.
    return readValue(hkey, KeyPath.isEmpty() ? addressedKey() : KeyPath, ValueName, QVariant());
}

bool RegistryRoutines::WriteRemoteRegistryValue(const QString& sRemoteComputer, quint32 hkey,
                                                const QString& ValueName, const QVariant& value, int DType,
                                                const QString& KeyPath)
{
    if (!IsLocalComputer(sRemoteComputer))
        return false;
    return writeValue(hkey, KeyPath.isEmpty() ? addressedKey() : KeyPath, ValueName, value, DType);
}

QString RegistryRoutines::TrimNull(QString& item)
{
    // The argument itself is shortened, and the shortened text is also returned.
    const qsizetype nul = item.indexOf(QChar(0));
    if (nul >= 0)
        item.truncate(nul);
    return item;
}
