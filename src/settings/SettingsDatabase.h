#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// The machine-wide settings store on disk: an SQLite file of keys (by hive and path) and
// their typed values. Key paths and value names compare without regard to case. Every write
// is one transaction, so a crash or a full disk never leaves half a change behind.
class SettingsDatabase
{
public:
    struct StoredValue
    {
        QString name;
        int type = 0;
        std::optional<QByteArray> data; // no data bytes at all when empty
    };

    // Opens (and creates, with its tables) the store file. A file that cannot be opened or is
    // not a store leaves the object unusable: reads find nothing, writes fail.
    explicit SettingsDatabase(const QString& filePath);
    ~SettingsDatabase();
    SettingsDatabase(const SettingsDatabase&) = delete;
    SettingsDatabase& operator=(const SettingsDatabase&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    QString errorText() const { return m_error; }

    bool keyExists(quint32 hive, const QString& path);
    // Creates the key and every missing key above it.
    bool createKey(quint32 hive, const QString& path);
    // Deletes the key with its values and everything below it.
    bool deleteKey(quint32 hive, const QString& path);
    std::optional<StoredValue> value(quint32 hive, const QString& path, const QString& name);
    // Writes into an existing key only.
    bool setValue(quint32 hive, const QString& path, const QString& name, int type,
                  const QByteArray& data);
    // 0 on success, 2 when the key or the value does not exist, 5 when the store refused.
    int deleteValue(quint32 hive, const QString& path, const QString& name);
    QStringList subkeys(quint32 hive, const QString& path);
    std::vector<StoredValue> values(quint32 hive, const QString& path);

    // The default store file in the program home.
    static QString defaultFilePath();

private:
    std::optional<qint64> keyId(quint32 hive, const QString& path);
    bool exec(const char* sql);

    sqlite3* m_db = nullptr;
    QString m_error;
};
