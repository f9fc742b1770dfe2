#include "portable/moduleprobe.h"

#include <libopenmpt/libopenmpt.hpp>

#include <sstream>

namespace mirvo {

std::optional<ModuleFacts> probemodule(std::span<const uint8_t> bytes)
{
    // libopenmpt reports loader warnings to a log stream; here they are noise.
    std::ostringstream quiet;
    try {
        openmpt::module module(bytes.data(), bytes.size(), quiet);
        return ModuleFacts{module.get_metadata("title"), module.get_metadata("type")};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace mirvo
