// mirvo2-mkdisk on a large disk: 20 modules (34 MB, the disk's own two
// largest, ten times each) and 50 texts of 5 KB with Polish letters, read,
// checked, converted and written. Most of the time goes to libopenmpt
// opening each module.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "build.h"
#include "description.h"
#include "test_data.h"

namespace mirvo {

namespace {

struct LargeSource {
    LargeSource()
    {
        std::filesystem::create_directories(folder.path / "out");
        std::string description = "title: Big\n";
        std::string text;
        while (text.size() < 5000) text += "Zażółć gęślą jaźń, a quick brown fox jumps over the lazy dog.\n";
        for (int i = 0; i < 50; ++i) {
            const std::string name = "t" + std::to_string(i) + ".txt";
            folder.write(name, std::vector<uint8_t>(text.begin(), text.end()));
            description += "entry: Text " + std::to_string(i) + " | " + name + "\n";
        }
        const char* modules[] = {"kosmos.xm", "deszcz.xm"};
        for (int i = 0; i < 20; ++i) {
            const std::string name = "m" + std::to_string(i) + ".xm";
            std::filesystem::copy_file(std::string(MIRVO_BUILD_DIR "/stage/mus/") + modules[i % 2], folder.path / name);
            description += "module: Module " + std::to_string(i) + " | " + name + "\n";
        }
        folder.write("disk.txt", std::vector<uint8_t>(description.begin(), description.end()));
    }
    TempFolder folder;
};

void BM_MakeDiskOf20ModulesAnd50Texts(benchmark::State& state)
{
    LargeSource source;
    DiskOptions options;
    options.source = source.folder.path;
    options.stockfolders = {MIRVO_BUILD_DIR};
    for (auto _ : state) {
        DiskReport report;
        std::optional<DiskArchives> disk = makedisk(options, report);
        std::string error;
        if (!disk || !writedisk(*disk, source.folder.path / "out", error)) state.SkipWithError("the disk was not made");
    }
}
BENCHMARK(BM_MakeDiskOf20ModulesAnd50Texts)->Unit(benchmark::kMillisecond)->Iterations(3);

// One line of N bytes of field separators: reading it must cost its length,
// whatever the number of fields (each field's column is counted on from the
// last). Bytes per second should stay the same from 1 MB to 10 MB.
void BM_ReadADescriptionOfOneLongLine(benchmark::State& state)
{
    const std::string text = "entry: " + std::string(size_t(state.range(0)), '|') + "\n";
    for (auto _ : state) {
        std::vector<DiskProblem> problems;
        benchmark::DoNotOptimize(readdescription(text, "disk.txt", problems, false, nullptr));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadADescriptionOfOneLongLine)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace mirvo
