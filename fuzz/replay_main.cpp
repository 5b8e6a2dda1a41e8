// The main a fuzz target links when it is not built for libFuzzer: it runs
// the target once over every file named on the command line, or found in a
// folder named there, so the ordinary test run replays each seed corpus and
// every reproducer kept in it. Options in libFuzzer's "-name=value" form
// are accepted and ignored, as libFuzzer's own programs take them.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path &arg)
{
    namespace fs = std::filesystem;
    std::vector<fs::path> out;
    if (fs::is_directory(arg)) {
        for (const auto &entry : fs::recursive_directory_iterator(arg))
            if (entry.is_regular_file())
                out.push_back(entry.path());
        std::sort(out.begin(), out.end());
    } else {
        out.push_back(arg);
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with('-'))
            continue;
        if (!std::filesystem::exists(arg)) {
            std::fprintf(stderr, "replay: %s does not exist\n", arg.c_str());
            return 2;
        }
        const auto found = inputsOf(arg);
        inputs.insert(inputs.end(), found.begin(), found.end());
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "replay: no input files\n");
        return 2;
    }

    for (const auto &path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
            return 2;
        }
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // Named before it runs: a crash is then traced to its file.
        std::fprintf(stderr, "replay: %s\n", path.c_str());
        std::vector<uint8_t> data(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(data.data(), data.size());
    }
    std::printf("replayed %zu inputs\n", inputs.size());
    return 0;
}
