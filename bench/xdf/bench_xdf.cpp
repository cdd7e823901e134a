// bench_xdf: one measured job per call, for bench/xdf/run.
//
//   bench_xdf fixture <dir>            make a cache folder "<dir>/D100"
//   bench_xdf pack <folder> <target>   pack it
//   bench_xdf unpack <archive> <dir>   unpack into a new folder inside <dir>
//   bench_xdf streams <archive> <dir>  write each LZMA part's raw stream to
//                                      <dir>/<n>.lzma, for the xz side
#include "engine/xdf/xdf_archive.h"
#include "engine/xdf/xdf_ref.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Missing parent folders are created first because ofstream makes files but no directories. An
// existing file is overwritten, and binary mode writes the bytes as they are.
void put(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Page files of shape records: repeated tags and coordinates with noise,
// compressible about as well as real uncompressed display lists.
std::string pageBytes(std::mt19937& gen, std::size_t size) {
    std::string s;
    // The last append can overshoot size, by fewer than 64 bytes, so this reserve avoids any
    // reallocation.
    s.reserve(size + 64);
    while (s.size() < size) {
        // About one piece in eight is 24 random bytes, which hardly compress; the others are text
        // records.
        const int kind = int(gen() % 8);
        if (kind == 0) {
            for (int i = 0; i < 24; ++i)
                s.push_back(char(gen()));
        } else {
            char record[64];
            // The second character is 1 to 7 here, since 0 took the other branch. The longest
            // record is 34 characters, so it fits the buffer and n is its true length.
            const int n = std::snprintf(record, sizeof record, "%c%c<shape id=%u x=%u y=%u/>", char(0xBF), char(kind),
                                        unsigned(gen() % 4000), unsigned(gen() % 11900), unsigned(gen() % 16840));
            s.append(record, std::size_t(n));
        }
    }
    // Cuts the last piece short so the length is exactly the size written into the index.
    s.resize(size);
    return s;
}

int makeFixture(const fs::path& dir) {
    const fs::path doc = dir / "D100";
    // The seed is fixed and one generator feeds all files in turn, so adding or moving a draw
    // changes everything made after it.
    std::mt19937 gen(2026);
    std::string index = "<?xml version=\"1.0\" encode=\"UTF-8\"?>\n<doc>\n";
    std::string description = "<doc><p_code>D100</p_code><p_pagecount>400</p_pagecount><p_struct>";
    for (int group = 1; group <= 4; ++group) {
        put(doc / std::to_string(group) / "h.ebt", pageBytes(gen, 60000));
        index += "\t<subdoc hdir=\"" + std::to_string(group) + "/h.ebt\" size=\"60000\" pn=\"100\" >\n";
        // Page numbers run on across the groups: group 2 holds pages 101 to 200.
        for (int p = (group - 1) * 100 + 1; p <= group * 100; ++p) {
            // Gives 8000 to 31999 bytes. The value is kept because the page's "l" attribute must
            // state the same length as the file.
            const std::size_t size = 8000 + gen() % 24000;
            put(doc / std::to_string(group) / (std::to_string(p) + ".ebt"), pageBytes(gen, size));
            const std::string n = std::to_string(p);
            index += "\t\t<page\n\t\t\tp=\"" + n + "\"\n \t\t\tw=\"595\"\n \t\t\th=\"842\"\n \t\t\tl=\"" +
                     std::to_string(size) + "\"\n \t\t\tdir=\"" + std::to_string(group) + "/" + n + ".ebt\"\n\t\t/>\n";
            description += "<p><_n>" + n + "</_n><w>595</w><h>842</h><e>" + std::to_string(group) + "</e></p>";
        }
        index += "\t</subdoc>\n";
    }
    put(doc / "doc.ybs", index + "</doc>");
    put(doc / "docSrc.xml", description + "</p_struct></doc>");
    return 0;
}

int writeStreams(const char* archive, const fs::path& dir) {
    std::vector<std::uint8_t> bytes;
    xdf::xdf_directory directory;
    // An archive that can't be read or parsed ends the job with 1 before the output folder is
    // made.
    if (!xdf::xdf_read_file(archive, bytes) || !xdf::xdf_parse_directory(bytes.data(), bytes.size(), directory))
        return 1;
    fs::create_directories(dir);
    int n = 0;
    for (const xdf::xdf_entry& e : directory.entries) {
        // Entry offsets count from the start of the archive, so bytes must stay alive and
        // unchanged during the loop.
        const std::uint8_t* blob = bytes.data() + e.offset;
        if (blob[0] == xdf::kMethodStored)
            continue;
        // The first 6 bytes of the part are left out: a stored_size of 1006 writes 1000 bytes. The
        // counter moves only for written parts, so skipped stored parts leave no gap in the file
        // numbers.
        put(dir / (std::to_string(n++) + ".lzma"),
            std::string(reinterpret_cast<const char*>(blob + 6), e.stored_size - 6));
    }
    return 0;
}

}  // namespace

// Exits with 0 on success, 1 when the job failed and 2 when the arguments match no job.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "fixture") == 0)
        return makeFixture(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "pack") == 0)
        return xdf::XDFRef::PackXdfArchiveWithDir(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "unpack") == 0) {
        // mkdtemp replaces the X's in place, so it needs this writable string, which afterwards
        // holds the real folder name. The parent folder must already exist.
        std::string pattern = std::string(argv[3]) + "/root-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return 1;
        return xdf::XDFRef::LoadXdfArchiveWithArchivePath(argv[2], pattern, nullptr) ? 0 : 1;
    }
    if (argc == 4 && std::strcmp(argv[1], "streams") == 0)
        return writeStreams(argv[2], argv[3]);
    std::fprintf(stderr, "usage: bench_xdf fixture|pack|unpack|streams ...\n");
    return 2;
}
