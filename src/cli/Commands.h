#pragma once

#include <QStringList>

// One function per sub-command of tremolux-cli. Each gets the words after the command's
// name and returns the process exit code; usage errors print to stderr and return 64.
struct CliCommand
{
    const char* name;
    const char* synopsis;
    int (*run)(const QStringList& arguments);
};

inline constexpr int ExitUsage = 64;

int RunSettingsCommand(const QStringList& arguments);
int RunTagCommand(const QStringList& arguments);
int RunRunCommand(const QStringList& arguments);
int RunFormatsCommand(const QStringList& arguments);
int RunInfoCommand(const QStringList& arguments);
int RunConvertCommand(const QStringList& arguments);
int RunCdCommand(const QStringList& arguments);
int RunRipCommand(const QStringList& arguments);
