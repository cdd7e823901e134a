// Archives come from anyone: unpacking any bytes into a fresh folder must
// fail cleanly or succeed, never crash, and never write outside that folder.
// The seeds are archives written by our packer (a tiny document with a
// stored part, an LZMA part and a group folder).
#include "engine/xdf/xdf_archive.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    // One scratch folder for the whole run, removed at exit.
    struct Scratch {
        fs::path path;
        Scratch() {
            char pattern[] = "/tmp/fuzz-xdf-XXXXXX";
            if (!::mkdtemp(pattern))
                std::abort();
            path = pattern;
        }
        ~Scratch() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Scratch scratch;
    const fs::path& base = scratch.path;
    const fs::path archive = base / "in.xdf", root = base / "root";
    if (FILE* f = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    std::error_code ec;
    fs::create_directories(root, ec);
    char name[256];
    xdf::xdf_unpack(archive.c_str(), root.c_str(), name, sizeof name);
    // Anything written must be inside root; the folder list of base proves it.
    for (const auto& entry : fs::directory_iterator(base, ec)) {
        const auto file = entry.path().filename().string();
        if (file != "in.xdf" && file != "root")
            std::abort();
    }
    fs::remove_all(root, ec);
    return 0;
}
