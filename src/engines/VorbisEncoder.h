#pragma once

#include "AudioEncoder.h"
#include "FileWriter.h"

#include <memory>

// Ogg Vorbis through libvorbis: by quality (0 .. 100, mapped onto Vorbis' -0.1 .. 1.0) or by
// a managed nominal bit rate.
class VorbisEncoder : public AudioEncoder
{
public:
    struct Settings
    {
        int sampleRate = 44100;
        int channels = 2;
        bool byBitrate = false;
        int quality = 50;      // 0 .. 100
        int bitrate = 128;     // kbit/s, nominal
    };
    explicit VorbisEncoder(const Settings& settings);
    ~VorbisEncoder() override;

    static float VorbisQuality(int quality);
    // Checks the settings with libvorbis itself.
    static bool Check(const Settings& settings, EngineFailure& failure);

    AudioFormat inputFormat() const override;
    bool open(const QString& path) override;
    bool write(const PcmBlock& block) override;
    bool finish() override;
    void abort() override;

private:
    struct State;
    bool analyse(int frames);
    bool writePages(bool flush);

    Settings m_settings;
    std::unique_ptr<State> m_state;
    FileWriter m_file;
};
