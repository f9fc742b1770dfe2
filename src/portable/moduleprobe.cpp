#include "portable/moduleprobe.h"

#include <libopenmpt/libopenmpt.hpp>

#include <map>
#include <sstream>

namespace mirvo {

std::optional<ModuleFacts> probemodule(std::span<const uint8_t> bytes)
{
    // libopenmpt reports loader warnings to a log stream; here they are noise.
    std::ostringstream quiet;
    // The title and the format lie in the headers: the samples, which make
    // up nearly all of a large module, are not copied, nor the song's
    // length worked out.
    const std::map<std::string, std::string> headersonly = {{"load.skip_samples", "1"},
                                                            {"load.skip_subsongs_init", "1"}};
    try {
        openmpt::module module(bytes.data(), bytes.size(), quiet, headersonly);
        return ModuleFacts{module.get_metadata("title"), module.get_metadata("type")};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace mirvo
