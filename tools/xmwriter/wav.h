#pragma once
#include <cstdint>
#include <vector>

namespace mirvo {

// A RIFF WAVE file holding 16-bit PCM, mono.
std::vector<uint8_t> writewav(const std::vector<int16_t>& samples, int rate);

} // namespace mirvo
