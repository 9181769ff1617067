// Replays fuzz inputs through a target's LLVMFuzzerTestOneInput without
// libFuzzer, so that every corpus runs as an ordinary test with the normal
// compiler: each argument is a file or a folder of files (not recursive).
// A crash or a failed check in the target ends the program abnormally.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (entry.is_regular_file()) files.push_back(entry.path());
            }
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty()) {
        std::cerr << "no inputs to replay\n";
        return 1;  // an empty or misplaced corpus must not pass silently
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::vector<std::uint8_t> input = readFile(file);
        std::cerr << "replay " << file.filename().string() << " (" << input.size() << " bytes)\n";
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::cout << "replayed " << files.size() << " inputs\n";
    return 0;
}
