#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace mirvo {

// What a module says of itself, read the way the player reads it.
struct ModuleFacts {
    std::string title;  // UTF-8, as the module's metadata has it; may be empty
    std::string format; // short name of the format, such as "xm" or "it"
};

// Nothing when libopenmpt cannot open the bytes as a module.
std::optional<ModuleFacts> probemodule(std::span<const uint8_t> bytes);

} // namespace mirvo
