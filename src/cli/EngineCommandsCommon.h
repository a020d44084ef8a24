#pragma once

#include "engines/EncoderProperties.h"

#include "CliOutput.h"

#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCommandLineParser;

// What the conversion and rip commands share: the format options, the presets they fall back
// on, and running one engine job to its end with progress on stderr and Ctrl+C handling.

struct TagChoice
{
    bool copySource = true;
    QString title, artist, album, track, year, genre, comment;
};

// The encoder settings and tag choice the installer preset (or the user saved) for a format.
void LoadPresetSettings(int outputFormat, EncoderProperties& properties, TagChoice& tags);

// Declares --to and every format and tag option on a parser.
void AddFormatOptions(QCommandLineParser& parser);
QString FormatOptionsHelp();

// Applies the options given on top of the presets. False with a message for bad values.
bool ApplyFormatOptions(const QCommandLineParser& parser, int outputFormat, EncoderProperties& properties,
                        TagChoice& tags, QString& error);

// 1..5 for "wav", "mp3", "wma", "ogg", "ape" (any case), else 0.
int FormatCodeFromName(const QString& name);

// Exit codes of a job.
inline constexpr int ExitDone = 0;
inline constexpr int ExitFailed = 1;
inline constexpr int ExitInterrupted = 130;

// Blocks SIGINT and SIGTERM for the whole process, so that a job can be stopped cleanly.
// Call before any engine starts a thread.
void BlockInterrupts();

// Turns a blocked SIGINT or SIGTERM into a call of onInterrupt on the event loop's thread.
class InterruptWatcher
{
public:
    explicit InterruptWatcher(std::function<void()> onInterrupt);
    ~InterruptWatcher();
    InterruptWatcher(const InterruptWatcher&) = delete;
    InterruptWatcher& operator=(const InterruptWatcher&) = delete;
    bool interrupted() const { return m_interrupted; }

private:
    std::function<void()> m_onInterrupt;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_interrupted = false;
};

// Runs one job of an engine (ConversionEngine or CdRipEngine) to its final event, with the
// progress on stderr after label. An interrupt stops the job and sets interrupted. Returns
// 0 on Done, 1 on Failed (the description and code printed), 130 when interrupted.
template <class Engine>
int RunEngineJob(Engine& engine, void (Engine::*start)(), const QString& label, bool& interrupted)
{
    QEventLoop loop;
    int result = ExitDone;
    InterruptWatcher watcher([&] {
        interrupted = true;
        engine.Stop();
    });
    QObject context;
    QObject::connect(&engine, &Engine::Progress, &context,
                     [&label](int percent) { PrintErr(QStringLiteral("%1%2%").arg(label).arg(percent)); });
    QObject::connect(&engine, &Engine::Done, &context, [&] { loop.quit(); });
    QObject::connect(&engine, &Engine::Stopped, &context, [&] {
        result = ExitInterrupted;
        loop.quit();
    });
    QObject::connect(&engine, &Engine::Failed, &context, [&](int code, const QString& text) {
        PrintErr(QStringLiteral("%1 (%2)").arg(text).arg(code));
        result = ExitFailed;
        loop.quit();
    });
    (engine.*start)();
    loop.exec();
    return interrupted ? ExitInterrupted : result;
}
