/*
 * Implements the settings sub-command, which reads and writes values under the settings root of
 * the local-machine hive through RegistryRoutines. The action fixes the exact word count: list
 * takes 2, get takes 3 and set takes 4. The subkey must already exist for every action, so set
 * cannot create a new key.
 */
#include "CliOutput.h"
#include "Commands.h"

#include "settings/RegistryRoutines.h"
#include "support/Identity.h"

#include <QByteArray>

namespace {

void usage()
{
    PrintErr(QStringLiteral("usage: tremolux-cli settings list SUBKEY\n"
                            "       tremolux-cli settings get SUBKEY NAME\n"
                            "       tremolux-cli settings set SUBKEY NAME VALUE\n"
                            "SUBKEY lies under the settings root; Formats/MP3 and Formats\\MP3 name the same key."));
}

QString valueText(const QVariant& v)
{
    // Byte arrays print as spaced upper-case hex, such as "0A FF". Other values print as text with
    // each NUL turned into a comma, so text holding several NUL-separated strings stays on one
    // line.
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromLatin1(v.toByteArray().toHex(' ').toUpper());
    QString text = v.toString();
    return text.replace(QChar(0), QLatin1Char(','));
}

} // namespace

int RunSettingsCommand(const QStringList& arguments)
{
    if (arguments.isEmpty()) {
        usage();
        return ExitUsage;
    }
    const QString action = arguments.at(0);
    const int wanted = action == QStringLiteral("list") ? 2 : action == QStringLiteral("get") ? 3
                     : action == QStringLiteral("set") ? 4 : -1;
    if (wanted < 0 || arguments.size() != wanted) {
        usage();
        return ExitUsage;
    }
    QString subkey = arguments.at(1);
    // Slashes become backslashes, so both path forms name the same key.
    subkey.replace(QLatin1Char('/'), QLatin1Char('\\'));

    RegistryRoutines store;
    store.setHkey(Hive::LocalMachine);
    store.setKeyRoot(QLatin1String(Identity::SettingsRoot));
    store.setSubkey(subkey);
    if (!store.KeyExists()) {
        PrintErr(QStringLiteral("tremolux-cli: no settings key \"%1\"").arg(subkey));
        return 1;
    }
    if (action == QStringLiteral("list")) {
        // list enumerates by the full path, with the root and the subkey joined by a backslash.
        const QString key = store.KeyRoot() + QLatin1Char('\\') + subkey;
        for (const auto& [name, value] : store.EnumRegistryValues(Hive::LocalMachine, key))
            PrintOut(name + QLatin1Char('=') + valueText(value));
        return 0;
    }
    if (action == QStringLiteral("get")) {
        const QVariant value = store.GetRegistryValue(arguments.at(2));
        // An invalid QVariant means the name was not found.
        if (!value.isValid()) {
            PrintErr(QStringLiteral("tremolux-cli: no value \"%1\" in \"%2\"").arg(arguments.at(2), subkey));
            return 1;
        }
        PrintOut(valueText(value));
        return 0;
    }
    // set always writes the value as text, whatever type it had before.
    if (!store.SetRegistryValue(arguments.at(2), arguments.at(3), RegType::Text)) {
        PrintErr(QStringLiteral("tremolux-cli: the settings store refused to write \"%1\"").arg(arguments.at(2)));
        return 1;
    }
    return 0;
}
