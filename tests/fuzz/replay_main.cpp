// Replays fuzz inputs without libFuzzer: `zv_fuzz_replay <target> <corpus>...`
// sends every file named on the command line, or found in a folder named there,
// once through the named target. A crash or a sanitizer report fails the run.
#include <algorithm>
#include <cstring>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/fuzz/replay_targets.h"

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    const ZvFuzzTarget* target = nullptr;
    for (size_t t = 0; argc > 1 && t < kZvFuzzTargetCount; ++t)
        if (std::strcmp(kZvFuzzTargets[t].name, argv[1]) == 0)
            target = &kZvFuzzTargets[t];
    if (!target) {
        std::fprintf(stderr, "usage: zv_fuzz_replay <target> <corpus>...; targets:");
        for (size_t t = 0; t < kZvFuzzTargetCount; ++t)
            std::fprintf(stderr, " %s", kZvFuzzTargets[t].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        fs::path p(argv[i]);
        std::error_code ec;
        if (fs::is_directory(p, ec)) {
            for (const auto& entry : fs::directory_iterator(p, ec))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "no such corpus: %s\n", argv[i]);
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "empty corpus\n");
        return 2;
    }
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        target->run(bytes.data(), bytes.size());
    }
    std::printf("replayed %zu inputs through %s\n", files.size(), target->name);
    return 0;
}
