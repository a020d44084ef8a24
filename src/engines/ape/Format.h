#pragma once
// Constants of the Monkey's Audio container and bitstream that this encoder writes
// (file version 3.99, with descriptor).
#include <array>
#include <cstdint>

namespace ape {

inline constexpr uint16_t kFileVersion = 3990;

inline constexpr uint32_t kDescriptorBytes = 52;
inline constexpr uint32_t kHeaderBytes = 24;

// Header format flags.
inline constexpr uint16_t kFlag8Bit = 1;
inline constexpr uint16_t kFlag24Bit = 8;
inline constexpr uint16_t kFlagCreateWavHeader = 32;

// Frame codes stored after the CRC when its top bit is set.
inline constexpr uint32_t kFrameLeftSilence = 1;
inline constexpr uint32_t kFrameRightSilence = 2;
inline constexpr uint32_t kFrameMonoSilence = 1;

// One adaptive "neural network" FIR stage: number of taps and fixed-point shift.
struct NNStage {
    int order;
    int fracBits;
};

// The stages of each compression level in the order the encoder applies them
// (largest first); a decoder undoes them in the reverse order.
struct LevelStages {
    int count;
    std::array<NNStage, 3> stages;
};

inline constexpr bool isValidLevel(int level)
{
    return level >= 1000 && level <= 5000 && level % 1000 == 0;
}

// Every frame but the last holds this many blocks (one block = one sample per channel);
// the higher levels adapt better over longer frames.
inline constexpr uint32_t blocksPerFrame(int level)
{
    switch (level) {
    case 4000: return 73728 * 4;
    case 5000: return 73728 * 16;
    default: return 73728;
    }
}

inline constexpr LevelStages stagesForLevel(int level)
{
    switch (level) {
    case 2000: return {1, {{{16, 11}, {0, 0}, {0, 0}}}};
    case 3000: return {1, {{{64, 11}, {0, 0}, {0, 0}}}};
    case 4000: return {2, {{{256, 13}, {32, 10}, {0, 0}}}};
    case 5000: return {3, {{{1280, 15}, {256, 13}, {16, 11}}}};
    default: return {0, {{{0, 0}, {0, 0}, {0, 0}}}};
    }
}

} // namespace ape
