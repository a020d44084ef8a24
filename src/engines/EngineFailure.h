#pragma once

#include <QString>

// Codes the engines report with Failed(code, description).
namespace EngineError {
inline constexpr int SourceUnreadable = 1;      // missing, unreadable, or no audio in it
inline constexpr int SourceCorrupt = 2;         // damaged or truncated audio data
inline constexpr int UnsupportedSettings = 3;   // encoder settings the encoder refuses
inline constexpr int DestinationUnwritable = 4; // missing or read-only folder, bad name
inline constexpr int DiskFull = 5;
inline constexpr int EncoderFailure = 6;        // the encoder itself failed
inline constexpr int FormatUnavailable = 7;     // this build cannot write the format
inline constexpr int DiscUnreadable = 8;        // no disc, no such track, read errors
inline constexpr int Busy = 9;                  // a job is already running
inline constexpr int NoDisc = 91;               // the drive answers but holds no disc
} // namespace EngineError

// Why a step failed, as the engines hand it on in their Failed event.
struct EngineFailure
{
    int code = 0;
    QString text;

    bool failed() const { return code != 0; }
    void set(int c, const QString& t)
    {
        code = c;
        text = t;
    }
};

// Describes a failed write or create (an errno value) with the right code: a full disk is
// told apart from a folder that refuses writing.
EngineFailure WriteFailure(int errnoValue, const QString& what);

// An FFmpeg error code as text.
QString AvErrorText(int averror);
