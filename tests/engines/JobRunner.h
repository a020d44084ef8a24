/*
 * Runs one engine job to its end inside a local event loop and records what the engine signalled:
 * every Progress value, the final signals in order, a Failed code and text, whether any signal
 * arrived before the start call returned, and whether the timeout fired. A stopAtPercent above 0
 * calls Stop at the first progress at or past it, 0 calls Stop right after start returns, and -1
 * never stops.
 */
#pragma once

#include "AudioFixtures.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

template <class Engine>
JobEvents RunJob(Engine& engine, void (Engine::*start)(), int stopAtPercent = -1, int timeoutMs = 60000)
{
    JobEvents ev;
    bool started = false;
    QEventLoop loop;
    auto note = [&] {
        if (!started)
            ev.eventBeforeStartReturned = true;
    };
    auto final = [&](const QString& name) {
        note();
        ev.finals << name;
        /* The loop quits 150 ms after a final signal rather than at once, so a second final or a
           late progress value still gets recorded and can fail the caller's checks. */
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
    };
    QObject context;
    QObject::connect(&engine, &Engine::Progress, &context, [&](int p) {
        note();
        ev.progress.push_back(p);
        if (stopAtPercent > 0 && p >= stopAtPercent)
            engine.Stop();
    });
    QObject::connect(&engine, &Engine::Done, &context, [&] { final(QStringLiteral("Done")); });
    QObject::connect(&engine, &Engine::Stopped, &context, [&] { final(QStringLiteral("Stopped")); });
    QObject::connect(&engine, &Engine::Failed, &context, [&](int code, const QString& text) {
        ev.code = code;
        ev.description = text;
        final(QStringLiteral("Failed"));
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        ev.timedOut = true;
        loop.quit();
    });
    timeout.start(timeoutMs);
    (engine.*start)();
    started = true;
    if (stopAtPercent == 0)
        engine.Stop();
    loop.exec();
    return ev;
}
