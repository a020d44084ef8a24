#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class SettingsDatabase;

// Predefined hives, with their classic handle numbers.
namespace Hive {
inline constexpr quint32 ClassesRoot = 0x80000000u;
inline constexpr quint32 CurrentUser = 0x80000001u;
inline constexpr quint32 LocalMachine = 0x80000002u;
inline constexpr quint32 Users = 0x80000003u;
} // namespace Hive

// Value type numbers.
namespace RegType {
inline constexpr int Text = 1;
inline constexpr int ExpandText = 2;
inline constexpr int Binary = 3;
inline constexpr int Number = 4;
inline constexpr int MultiText = 7;
} // namespace RegType

// Accessor of the settings store: set the hive and root once, the subkey before each group of
// values. A value reads back as an empty QVariant (missing), a QString, a qint32 or a
// QByteArray. Nothing here throws; a refused write answers false.
class RegistryRoutines
{
public:
    RegistryRoutines();
    // An accessor on another store file (the default is the program home's).
    explicit RegistryRoutines(const QString& storeFile);
    ~RegistryRoutines();
    RegistryRoutines(const RegistryRoutines&) = delete;
    RegistryRoutines& operator=(const RegistryRoutines&) = delete;

    quint32 hkey() const { return m_hkey; }
    void setHkey(quint32 hive) { m_hkey = hive; }
    QString KeyRoot() const { return m_keyRoot; }
    void setKeyRoot(const QString& root) { m_keyRoot = root; }
    QString Subkey() const { return m_subkey; }
    void setSubkey(const QString& subkey) { m_subkey = subkey; }

    QVariant GetRegistryValue(const QString& ValueName, const QVariant& DefaultValue = QVariant()) const;
    bool SetRegistryValue(const QString& ValueName, const QVariant& value, int DType);
    bool KeyExists() const;
    bool CreateKey(const QString& KeyName = QString());
    void DeleteKey(const QString& KeyName);
    int DeleteValue(const QString& ValueName);
    QStringList EnumRegistryKeys(quint32 hkey, const QString& KeyName) const;
    QList<QPair<QString, QVariant>> EnumRegistryValues(quint32 hkey, const QString& KeyName) const;
    QVariant ReadRemoteRegistryValue(const QString& sRemoteComputer, quint32 hkey,
                                     const QString& ValueName, const QString& KeyPath = QString()) const;
    bool WriteRemoteRegistryValue(const QString& sRemoteComputer, quint32 hkey, const QString& ValueName,
                                  const QVariant& value, int DType, const QString& KeyPath = QString());

    // Cuts the text before its first NUL character and returns it.
    static QString TrimNull(QString& item);

    // Whether a computer name names this machine ("", ".", "localhost" or the host name).
    static bool IsLocalComputer(const QString& name);

private:
    QString addressedKey() const;
    QVariant readValue(quint32 hive, const QString& key, const QString& name, const QVariant& result) const;
    bool writeValue(quint32 hive, const QString& key, const QString& name, const QVariant& value, int type);

    std::unique_ptr<SettingsDatabase> m_db;
    quint32 m_hkey = Hive::LocalMachine;
    QString m_keyRoot;
    QString m_subkey;
};
