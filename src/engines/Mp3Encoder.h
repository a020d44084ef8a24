#pragma once

#include "AudioEncoder.h"
#include "FileWriter.h"

#include <memory>
#include <vector>

struct lame_global_struct;

// MP3 through LAME: constant bit rate, or variable bit rate with a quality (0 best .. 9) and
// a ceiling. The Xing/LAME header frame is written at the start, so players see the exact
// length and the encoder's delay.
class Mp3Encoder : public AudioEncoder
{
public:
    struct Settings
    {
        int sampleRate = 44100;
        int channels = 2;
        bool vbr = false;
        int bitrate = 128;    // CBR kbit/s
        int vbrQuality = 2;   // 0 .. 9
        int vbrMaxBitrate = 320;
        // 16-bit sources are handed to LAME as 16-bit samples (its fastest path); deeper
        // ones as floating point, so that nothing of them is lost on the way.
        bool floatInput = false;
    };
    explicit Mp3Encoder(const Settings& settings);
    ~Mp3Encoder() override;

    // Sample rates MP3 can carry; others are resampled to the nearest of them.
    static int SupportedRate(int rate);
    // Checks the settings with LAME itself; false with the reason in failure.
    static bool Check(const Settings& settings, EngineFailure& failure);

    AudioFormat inputFormat() const override;
    bool open(const QString& path) override;
    bool write(const PcmBlock& block) override;
    bool finish() override;
    void abort() override;

private:
    struct LameCloser { void operator()(lame_global_struct* p) const; };
    static std::unique_ptr<lame_global_struct, LameCloser> configure(const Settings& s, EngineFailure& failure);
    bool writeOut(int bytes);

    Settings m_settings;
    std::unique_ptr<lame_global_struct, LameCloser> m_lame;
    std::vector<unsigned char> m_buffer;
    FileWriter m_file;
};
