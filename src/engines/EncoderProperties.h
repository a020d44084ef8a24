#pragma once

#include <QString>

// Target format codes the engines take in OutputFormat.
namespace OutputFormatCode {
inline constexpr int Wav = 1;
inline constexpr int Mp3 = 2;
inline constexpr int Wma = 3;
inline constexpr int Ogg = 4;
inline constexpr int Ape = 5;
} // namespace OutputFormatCode

// The encoder settings both the conversion engine and the CD engine take before a job.
struct EncoderProperties
{
    int OutputFormat = OutputFormatCode::Wav;
    // WAV
    int WavSampleRate = 44100; // 44100, 22050, 11025 or 8000
    int WavBitsPerSample = 16; // 8 or 16
    int WavChannels = 2;       // 1 or 2
    // MP3
    int Mp3Bitrate = 128;    // kbit/s, constant bit rate
    int Mp3VbrBitrate = 256; // kbit/s, the ceiling with variable bit rate
    bool Mp3Vbr = false;
    int Mp3Quality = 2; // list index: 0 best .. 8 lowest
    // WMA
    int WmaCodecIndex = 0;
    int WmaFormatIndex = 0;
    // OGG
    int OggMode = 1; // 1 by quality, 2 by nominal bit rate
    int OggBitrate = 128;
    int OggQuality = 50; // 0 .. 100
    // APE
    int ApeLevel = 1; // list index: 0 fast, 1 normal, 2 high, 3 extra high, 4 too slow!
    // The full path of the output file.
    QString DestinationFile;
};
