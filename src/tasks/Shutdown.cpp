/*
 * Implements the two shutdown services and the two-step ShutdownSystem. The logind service asks
 * the login1 manager on the system bus, first CanPowerOff and then PowerOff. The recording service
 * always allows the request and appends a line to a file. CreateShutdownService chooses between
 * them by an environment variable. ShutdownSystem tags every result with the program-based source
 * name, and on refusal also with an error code and a text.
 */
#include "Shutdown.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QFile>
#include <QFileInfo>

namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString objectPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");

QString errorSource()
{
    // The executable's name without its suffixes, with a fixed name as fallback when it is empty.
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (program.isEmpty())
        program = QStringLiteral("tremolux");
    return program + QStringLiteral(".mShutDown");
}

} // namespace

bool LogindShutdown::CanPowerOff(QString& reason)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    // With no bus connection, the bus's own error message is used, or a fixed sentence when that
    // is empty.
    if (!bus.isConnected()) {
        reason = bus.lastError().message();
        if (reason.isEmpty())
            reason = QStringLiteral("The system bus is not available.");
        return false;
    }
    QDBusInterface manager(service, objectPath, managerInterface, bus);
    // CanPowerOff answers with a string; an invalid reply passes the D-Bus error text on as the
    // reason.
    const QDBusReply<QString> reply = manager.call(QStringLiteral("CanPowerOff"));
    if (!reply.isValid()) {
        reason = reply.error().message();
        return false;
    }
    // "challenge": allowed after the user authenticates, which PowerOff asks for.
    if (reply.value() == QLatin1String("yes") || reply.value() == QLatin1String("challenge"))
        return true;
    // Any other answer, such as "no", becomes the reason: CanPowerOff answered "no".
    reason = QStringLiteral("CanPowerOff answered \"%1\".").arg(reply.value());
    return false;
}

bool LogindShutdown::PowerOff(QString& error)
{
    QDBusInterface manager(service, objectPath, managerInterface, QDBusConnection::systemBus());
    // The true argument is logind's interactive flag, which lets the system ask the user to
    // authenticate.
    const QDBusReply<void> reply = manager.call(QStringLiteral("PowerOff"), true);
    if (!reply.isValid()) {
        error = reply.error().message();
        return false;
    }
    return true;
}

bool RecordingShutdown::CanPowerOff(QString& reason)
{
    reason.clear();
    return true;
}

bool RecordingShutdown::PowerOff(QString& error)
{
    QFile file(m_file);
    // Opened in append mode, so repeated requests add one line each.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        error = file.errorString();
        return false;
    }
    file.write("PowerOff\n");
    return true;
}

std::unique_ptr<ShutdownService> CreateShutdownService()
{
    // Any non-empty value is used as the file path.
    const QString fake = qEnvironmentVariable("TREMOLUX_FAKE_SHUTDOWN");
    if (!fake.isEmpty())
        return std::make_unique<RecordingShutdown>(fake);
    return std::make_unique<LogindShutdown>();
}

ShutdownResult ShutdownSystem(ShutdownService& shutdown)
{
    ShutdownResult result;
    result.source = errorSource();
    QString why;
    // PowerOff is tried only after CanPowerOff allows it; the same string receives the reason or
    // the error.
    if (!shutdown.CanPowerOff(why)) {
        result.code = ShutdownError::NotPermitted;
        // The service's reason is added in square brackets at the end.
        result.description = QStringLiteral("Can't enable shutdown: You do not have the privileges to "
                                            "shutdown this system. [") + why + QLatin1Char(']');
        return result;
    }
    if (!shutdown.PowerOff(why)) {
        result.code = ShutdownError::Failed;
        result.description = QStringLiteral("ShutdownSystem failed: ") + why;
        return result;
    }
    result.ok = true;
    return result;
}
