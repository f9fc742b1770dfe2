#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace mirvo {

// The disk's samples: PCM RIFF WAVE, 8-bit unsigned or 16-bit signed, one or
// two channels. Rates outside these bounds and longer samples are refused, so
// that a crafted header cannot make the conversion below allocate without end.
constexpr int32_t minwaverate = 4000;
constexpr int32_t maxwaverate = 192000;
constexpr int32_t maxwaveseconds = 30;

// Decodes a wave and converts it to `rate` Hz (within the bounds above) and
// `channels` channels (1 or 2): interleaved floats in -1..1. Nothing when the
// bytes are no such wave or break the limits. An empty data chunk gives no
// frames, which plays as silence. A data chunk that claims more bytes than
// the input holds gives the frames that are there. Allocates at most the
// converted frames of what the input really holds.
std::optional<std::vector<float>> decodewave(std::span<const uint8_t> bytes, int32_t rate, int channels);

} // namespace mirvo
