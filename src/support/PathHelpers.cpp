#include "PathHelpers.h"

#include <QStringList>

QString GetFileName(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

QString GetFolderPath(const QString& path)
{
    QStringList pieces = path.split(QLatin1Char('/'));
    // On this system the root "/" takes the place a drive letter has elsewhere: it is the
    // first piece of an absolute path rather than an empty one.
    QString root;
    if (path.startsWith(QLatin1Char('/'))) {
        pieces.removeFirst();
        root = QStringLiteral("/");
    }
    QString result = root;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i == 0)
            continue; // the first piece: nothing before it to take
        const QString& previous = pieces.at(i - 1);
        if (previous.isEmpty())
            result.clear();
        else
            result += previous + QLatin1Char('/');
    }
    return result;
}

bool IsValidFileName(const QString& name)
{
    static const QString forbidden = QStringLiteral("?*:><|\\\"/");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return false;
    }
    return true;
}
