#pragma once

#include "AudioEncoder.h"
#include "EncoderProperties.h"

#include <memory>

// Builds the encoder the properties ask for, fitted to the source: channels above two are
// mixed down to stereo, rates a format cannot carry are changed to the nearest one it can.
// Null with the reason in failure when a setting is out of range or the encoder refuses it.
std::unique_ptr<AudioEncoder> CreateEncoder(const EncoderProperties& properties, const AudioFormat& source,
                                            int sourceBits, EngineFailure& failure);

// ".wav", ".mp3", ".wma", ".ogg", ".ape"; empty for an unknown code.
QString OutputExtension(int outputFormat);
