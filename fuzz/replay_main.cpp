// main() of the replay tests: runs the fuzz target named first on the command line once over
// every file in the folders named after it (and over files named directly), so that the test
// build replays each corpus and every saved crash input. A folder that does not exist is
// passed over: a target may have no saved crash inputs.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using FuzzEntry = int (*)(const uint8_t*, size_t);
FuzzEntry fuzzTargetNamed(const char* name);

namespace {

namespace fs = std::filesystem;

bool replay(FuzzEntry target, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> content((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A buffer of exactly the input's size, as the fuzzer gives it, so that the address
    // sanitizer sees any read past its end.
    const std::unique_ptr<uint8_t[]> data(new uint8_t[content.size()]);
    std::copy(content.begin(), content.end(), data.get());
    target(data.get(), content.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const FuzzEntry target = argc > 1 ? fuzzTargetNamed(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "usage: fuzz_replay <target> <folder or file>...: no such target\n");
        return 2;
    }
    std::vector<fs::path> files;
    for (int i = 2; i < argc; ++i) {
        const fs::path p(argv[i]);
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) {
            files.push_back(p);
        } else if (fs::is_directory(p, ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(p, ec))
                if (entry.is_regular_file()) files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    int failed = 0;
    for (const fs::path& file : files) {
        // Names the input before running it: a crash report then says which one it was.
        std::fprintf(stderr, "replay %s\n", file.c_str());
        if (!replay(target, file)) ++failed;
    }
    std::printf("replayed %zu inputs\n", files.size() - failed);
    return failed == 0 ? 0 : 1;
}
