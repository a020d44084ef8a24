/*
 * Keeps a registry-like tree in an SQLite file. Table keys holds one row per hive and backslash
 * path, matched case-insensitively; table vals holds named, typed blobs per key, removed with
 * their key through a cascading foreign key. Every query goes through Statement, which prepares,
 * binds, steps and finalises, and paths have their outer backslashes stripped before they are
 * bound. If the file cannot be opened or the schema cannot be created, the handle is left null and
 * each method then reports failure or an empty result.
 */
#include "SettingsDatabase.h"

#include "support/Journal.h"
#include "support/ProgramHome.h"

#include <sqlite3.h>

namespace {

// A prepared statement that finalises itself.
class Statement
{
public:
    // With a null handle, or a failed prepare, m_stmt stays null and ok() answers false.
    Statement(sqlite3* db, const char* sql)
    {
        if (db)
            sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return m_stmt != nullptr; }
    void bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    void bind(int i, const QString& v)
    {
        const QByteArray utf8 = v.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed
        // when this method returns.
        sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bindBlob(int i, const QByteArray& v)
    {
        sqlite3_bind_blob(m_stmt, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    // Stepping a statement that never prepared answers SQLITE_ERROR, so each caller's result check
    // fails.
    int step() { return m_stmt ? sqlite3_step(m_stmt) : SQLITE_ERROR; }
    qint64 integer(int col) const { return sqlite3_column_int64(m_stmt, col); }
    QString text(int col) const
    {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, col));
        // The length comes from the byte count, not from a terminating NUL.
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, col));
    }
    std::optional<QByteArray> blob(int col) const
    {
        // SQL NULL is kept apart from an empty blob; readValue depends on this to choose between
        // the default and empty text.
        if (sqlite3_column_type(m_stmt, col) == SQLITE_NULL)
            return std::nullopt;
        const auto* p = static_cast<const char*>(sqlite3_column_blob(m_stmt, col));
        return QByteArray(p, sqlite3_column_bytes(m_stmt, col));
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

QString normalisedPath(const QString& path)
{
    QString p = path;
    // "\A\B\" becomes "A\B"; backslashes inside the path are kept.
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    while (p.startsWith(QLatin1Char('\\')))
        p.remove(0, 1);
    return p;
}

// The LIKE pattern of every key below a path; "\" is not special in our escape scheme.
QString childPattern(const QString& path)
{
    QString escaped = path;
    // "!" is the escape character and is doubled first, so the escapes added afterwards are not
    // doubled; "A_B" gives "A!_B\%", which matches "A_B\C" but not "AxB\C".
    escaped.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    return escaped + QStringLiteral("\\%");
}

} // namespace

SettingsDatabase::SettingsDatabase(const QString& filePath)
{
    // FULLMUTEX serialises use of the one connection across threads.
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &m_db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                   nullptr);
    if (rc == SQLITE_OK) {
        // A locked file is retried for up to 3 seconds before a statement fails as busy.
        sqlite3_busy_timeout(m_db, 3000);
        // Foreign keys are off by default in SQLite and must be switched on for each connection,
        // or deleting a key would leave its values behind.
        if (exec("PRAGMA foreign_keys = ON;"
                 "CREATE TABLE IF NOT EXISTS keys ("
                 "  id INTEGER PRIMARY KEY,"
                 "  hive INTEGER NOT NULL,"
                 "  path TEXT NOT NULL COLLATE NOCASE,"
                 "  UNIQUE (hive, path));"
                 "CREATE TABLE IF NOT EXISTS vals ("
                 "  key_id INTEGER NOT NULL REFERENCES keys(id) ON DELETE CASCADE,"
                 "  name TEXT NOT NULL COLLATE NOCASE,"
                 "  type INTEGER NOT NULL,"
                 "  data BLOB,"
                 "  seq INTEGER NOT NULL DEFAULT 0,"
                 "  PRIMARY KEY (key_id, name));"))
            return;
    }
    // A failed open usually still returns a handle that carries the message; a null handle means
    // SQLite could not allocate one.
    m_error = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory");
    sqlite3_close(m_db);
    m_db = nullptr;
    WriteSysJournal(QStringLiteral("Settings store %1 cannot be used (%2); defaults are in effect.")
                        .arg(filePath, m_error));
}

SettingsDatabase::~SettingsDatabase()
{
    sqlite3_close(m_db);
}

QString SettingsDatabase::defaultFilePath()
{
    return ProgramHome::file(QStringLiteral("settings.db"));
}

bool SettingsDatabase::exec(const char* sql)
{
    char* message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message from sqlite3_exec is preferred, with the generic text for the code used when
        // there is none; the message is freed either way.
        m_error = QString::fromUtf8(message ? message : sqlite3_errstr(rc));
        sqlite3_free(message);
        return false;
    }
    return true;
}

std::optional<qint64> SettingsDatabase::keyId(quint32 hive, const QString& path)
{
    Statement s(m_db, "SELECT id FROM keys WHERE hive = ?1 AND path = ?2");
    if (!s.ok())
        return std::nullopt;
    s.bind(1, qint64(hive));
    s.bind(2, normalisedPath(path));
    if (s.step() != SQLITE_ROW)
        return std::nullopt;
    return s.integer(0);
}

bool SettingsDatabase::keyExists(quint32 hive, const QString& path)
{
    return keyId(hive, path).has_value();
}

bool SettingsDatabase::createKey(quint32 hive, const QString& path)
{
    const QString p = normalisedPath(path);
    if (!m_db || p.isEmpty())
        return false;
    // IMMEDIATE takes the write lock up front, so the key and its ancestors are inserted together
    // or not at all.
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    bool ok = true;
    // "A\B\C" inserts "A", "A\B" and "A\B\C"; INSERT OR IGNORE leaves any that already exist
    // untouched.
    const QStringList parts = p.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString sofar;
    for (const QString& part : parts) {
        sofar += (sofar.isEmpty() ? QString() : QStringLiteral("\\")) + part;
        Statement s(m_db, "INSERT OR IGNORE INTO keys (hive, path) VALUES (?1, ?2)");
        s.bind(1, qint64(hive));
        s.bind(2, sofar);
        if (s.step() != SQLITE_DONE) {
            ok = false;
            break;
        }
    }
    if (ok)
        ok = exec("COMMIT");
    // Any failure, including a failed COMMIT, rolls back the whole chain.
    if (!ok)
        exec("ROLLBACK");
    return ok;
}

bool SettingsDatabase::deleteKey(quint32 hive, const QString& path)
{
    const QString p = normalisedPath(path);
    if (!m_db || p.isEmpty())
        return false;
    // Removes the key and all its descendants, and their values through the cascade; true only
    // when at least one row went, so a missing key answers false.
    Statement s(m_db, "DELETE FROM keys WHERE hive = ?1 AND (path = ?2 OR path LIKE ?3 ESCAPE '!')");
    s.bind(1, qint64(hive));
    s.bind(2, p);
    s.bind(3, childPattern(p));
    return s.step() == SQLITE_DONE && sqlite3_changes(m_db) > 0;
}

std::optional<SettingsDatabase::StoredValue> SettingsDatabase::value(quint32 hive, const QString& path,
                                                                     const QString& name)
{
    Statement s(m_db, "SELECT v.name, v.type, v.data FROM vals v JOIN keys k ON k.id = v.key_id "
                      "WHERE k.hive = ?1 AND k.path = ?2 AND v.name = ?3");
    if (!s.ok())
        return std::nullopt;
    s.bind(1, qint64(hive));
    s.bind(2, normalisedPath(path));
    s.bind(3, name);
    if (s.step() != SQLITE_ROW)
        return std::nullopt;
    return StoredValue{s.text(0), int(s.integer(1)), s.blob(2)};
}

bool SettingsDatabase::setValue(quint32 hive, const QString& path, const QString& name, int type,
                                const QByteArray& data)
{
    const std::optional<qint64> id = keyId(hive, path);
    if (!id)
        return false;
    // A new value goes after the others; a rewritten one keeps its place and its name's spelling.
    Statement s(m_db, "INSERT INTO vals (key_id, name, type, data, seq) VALUES (?1, ?2, ?3, ?4, "
                      "(SELECT COALESCE(MAX(seq), 0) + 1 FROM vals WHERE key_id = ?1)) "
                      "ON CONFLICT (key_id, name) DO UPDATE SET type = excluded.type, data = excluded.data");
    // ?1 feeds both the key id and the seq subquery, so a key's first value gets seq 1 and the
    // next gets 2.
    s.bind(1, *id);
    s.bind(2, name);
    s.bind(3, type);
    s.bindBlob(4, data);
    if (s.step() != SQLITE_DONE) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

int SettingsDatabase::deleteValue(quint32 hive, const QString& path, const QString& name)
{
    // Answers 0 on success, 2 when the key or the value is missing, and 5 when the delete itself
    // fails.
    constexpr int FileNotFound = 2;
    constexpr int AccessDenied = 5;
    const std::optional<qint64> id = keyId(hive, path);
    if (!id)
        return FileNotFound;
    Statement s(m_db, "DELETE FROM vals WHERE key_id = ?1 AND name = ?2");
    s.bind(1, *id);
    s.bind(2, name);
    if (s.step() != SQLITE_DONE)
        return AccessDenied;
    return sqlite3_changes(m_db) > 0 ? 0 : FileNotFound;
}

QStringList SettingsDatabase::subkeys(quint32 hive, const QString& path)
{
    QStringList names;
    const QString p = normalisedPath(path);
    // An empty path selects the top-level keys, those without a backslash. Otherwise only direct
    // children qualify: for "A" (size 1), substr from position 3 of "A\B\C" is "B\C", which
    // contains a backslash and is excluded, while "A\B" gives "B" and is kept.
    Statement s(m_db, p.isEmpty()
                          ? "SELECT path FROM keys WHERE hive = ?1 AND instr(path, '\\') = 0 ORDER BY path"
                          : "SELECT path FROM keys WHERE hive = ?1 AND path LIKE ?2 ESCAPE '!' "
                            "AND instr(substr(path, ?3), '\\') = 0 ORDER BY path");
    if (!s.ok())
        return names;
    s.bind(1, qint64(hive));
    if (!p.isEmpty()) {
        s.bind(2, childPattern(p));
        s.bind(3, p.size() + 2);
    }
    while (s.step() == SQLITE_ROW)
        names.append(s.text(0).section(QLatin1Char('\\'), -1));
    return names;
}

std::vector<SettingsDatabase::StoredValue> SettingsDatabase::values(quint32 hive, const QString& path)
{
    std::vector<StoredValue> result;
    Statement s(m_db, "SELECT v.name, v.type, v.data FROM vals v JOIN keys k ON k.id = v.key_id "
                      "WHERE k.hive = ?1 AND k.path = ?2 ORDER BY v.seq");
    if (!s.ok())
        return result;
    s.bind(1, qint64(hive));
    s.bind(2, normalisedPath(path));
    while (s.step() == SQLITE_ROW)
        result.push_back(StoredValue{s.text(0), int(s.integer(1)), s.blob(2)});
    return result;
}
