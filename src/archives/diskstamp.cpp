#include "archives/diskstamp.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace mirvo {

namespace {

// Four independent lanes of multiply and rotate over 8-byte words: fast
// enough that a disk of hundreds of megabytes is stamped in a blink. Not a
// cryptographic hash: it tells runs apart, it does not defend against forgery.
class StampHash {
public:
    void add(const uint8_t* bytes, size_t n)
    {
        size_t i = 0;
        for (; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
            uint64_t word;
            std::memcpy(&word, bytes + i, sizeof word);
            mix(lanes[lane++ % lanes.size()], word);
        }
        uint64_t tail = n - i; // the length's low bits tell tails apart
        for (; i < n; ++i) tail = (tail << 8) | bytes[i];
        mix(lanes[lane++ % lanes.size()], tail);
    }
    void add(std::string_view text) { add(reinterpret_cast<const uint8_t*>(text.data()), text.size()); }

    uint64_t value() const
    {
        uint64_t h = 0;
        for (uint64_t lane : lanes) mix(h, lane);
        return h;
    }

private:
    static void mix(uint64_t& lane, uint64_t word)
    {
        constexpr uint64_t odd = 0x9E3779B97F4A7C15ull;
        lane = ((lane ^ word) * odd);
        lane ^= lane >> 29;
    }

    std::array<uint64_t, 4> lanes{1, 2, 3, 4};
    size_t lane = 0;
};

} // namespace

std::optional<std::string> diskstamp(const std::vector<ArchiveRecord>& directory)
{
    for (const ArchiveRecord& record : directory)
        if (record.name.starts_with(diskstampprefix)) return record.name.substr(diskstampprefix.size());
    return std::nullopt;
}

std::string diskstampname(const std::vector<std::vector<EntryView>>& archives)
{
    StampHash hash;
    for (const std::vector<EntryView>& entries : archives) {
        hash.add("archive");
        for (const EntryView& entry : entries) {
            hash.add(entry.name);
            hash.add(entry.bytes.data(), entry.bytes.size());
        }
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.value()));
    return std::string(diskstampprefix) + hex;
}

} // namespace mirvo
