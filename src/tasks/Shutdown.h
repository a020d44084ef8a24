#pragma once

#include <QString>

#include <memory>

// Switching the computer off. The real service asks systemd-logind over the system D-Bus;
// TREMOLUX_FAKE_SHUTDOWN=/path/to/file replaces it with one that only appends a line to that
// file, so the program can be exercised without ever powering a machine down.
class ShutdownService
{
public:
    virtual ~ShutdownService() = default;
    // Whether this process may switch the computer off; why not in `reason`.
    virtual bool CanPowerOff(QString& reason) = 0;
    // Asks for the power-off; false with the system's message in `error`.
    virtual bool PowerOff(QString& error) = 0;
};

// systemd-logind: org.freedesktop.login1.Manager CanPowerOff / PowerOff.
class LogindShutdown : public ShutdownService
{
public:
    bool CanPowerOff(QString& reason) override;
    bool PowerOff(QString& error) override;
};

// Records each request as a line "PowerOff" in a file instead of switching off.
class RecordingShutdown : public ShutdownService
{
public:
    explicit RecordingShutdown(QString file) : m_file(std::move(file)) {}
    bool CanPowerOff(QString& reason) override;
    bool PowerOff(QString& error) override;

private:
    QString m_file;
};

// The service the program uses: the recording one when TREMOLUX_FAKE_SHUTDOWN is set, else logind.
std::unique_ptr<ShutdownService> CreateShutdownService();

// Error numbers of a refused shutdown.
namespace ShutdownError {
inline constexpr quint32 Failed = 0x8004062B;       // the request itself failed
inline constexpr quint32 NotPermitted = 0x8004062E; // this user may not switch off
} // namespace ShutdownError

struct ShutdownResult
{
    bool ok = false;
    quint32 code = 0;
    QString source;      // "<program>.mShutDown"
    QString description; // e.g. "ShutdownSystem failed: ..."
};

// Asks the service whether it may, then to switch off.
ShutdownResult ShutdownSystem(ShutdownService& service);
