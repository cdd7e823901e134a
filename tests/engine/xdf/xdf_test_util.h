#pragma once
// Helpers of the container tests: folders of files, archives assembled byte
// by byte (so the reader is tested against the layout, not the writer), and
// the xz command line as an independent LZMA coder.

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace xdf_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

inline void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeFile(const std::filesystem::path& path, const std::string& text) { writeFile(path, bytesOf(text)); }

inline Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::uint32_t crcOf(const Bytes& b) { return static_cast<std::uint32_t>(crc32_z(0, b.data(), b.size())); }

// Text that compresses well, standing in for page indexes and descriptions.
inline std::string repetitiveText(std::size_t size) {
    std::string s;
    for (int i = 0; s.size() < size; ++i)
        s += "\t\t<page p=\"" + std::to_string(i) + "\" w=\"595\" h=\"842\" dir=\"1/" + std::to_string(i) + ".ebt\"/>\n";
    s.resize(size);
    return s;
}

inline Bytes randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(size);
    for (auto& c : b)
        c = static_cast<std::uint8_t>(gen());
    return b;
}

inline void putU32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline std::uint32_t getU32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// One part of a hand-made archive: its name, its blob as stored, and the
// size and CRC its entry claims.
struct RawPart {
    std::string name;
    Bytes blob;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
};

inline RawPart storedPart(const std::string& name, const Bytes& content) {
    RawPart p{name, {0xFF}, static_cast<std::uint32_t>(content.size()), crcOf(content)};
    p.blob.insert(p.blob.end(), content.begin(), content.end());
    return p;
}

// An LZMA part (method 1, x86 then LZMA) from property bytes and a stream.
inline RawPart lzmaPart(const std::string& name, const Bytes& props, const Bytes& stream, std::uint32_t size,
                        std::uint32_t crc) {
    RawPart p{name, {1}, size, crc};
    p.blob.insert(p.blob.end(), props.begin(), props.end());
    p.blob.insert(p.blob.end(), stream.begin(), stream.end());
    return p;
}

// The property bytes of the classic default encoder (16 MiB dictionary).
inline const Bytes kDefaultProps = {0x5D, 0x00, 0x00, 0x00, 0x01};

// The archive bytes for the parts, header and CRCs written out by hand.
inline Bytes assembleArchive(const std::vector<RawPart>& parts, const char* magic = "xdf1") {
    Bytes b(magic, magic + 4);
    putU32(b, static_cast<std::uint32_t>(parts.size()));
    b.push_back(1);
    const char digits[16] = "12345";
    b.insert(b.end(), digits, digits + 16);
    b.insert(b.end(), digits, digits + 16);
    b.insert(b.end(), 16, 0);
    for (const RawPart& p : parts) {
        putU32(b, static_cast<std::uint32_t>(p.name.size() + 25));
        putU32(b, static_cast<std::uint32_t>(p.blob.size()));
        putU32(b, p.size);
        putU32(b, p.crc);
        for (int i = 0; i < 8; ++i)
            b.push_back(i == 0 ? 7 : 0);
        b.insert(b.end(), p.name.begin(), p.name.end());
        b.push_back(0);
    }
    putU32(b, crcOf(b));
    for (const RawPart& p : parts)
        b.insert(b.end(), p.blob.begin(), p.blob.end());
    return b;
}

// The options the container's LZMA parts are made with, for xz.
inline const char* kXzOptions = "--format=raw --x86 --lzma1=preset=5,dict=16MiB";

// Runs xz over `input` (compress, or decompress with `decode`); false when
// xz fails. The test folder keeps its files.
inline bool runXz(const std::filesystem::path& dir, const Bytes& input, bool decode, Bytes& output) {
    const auto in = dir / "xz-in", out = dir / "xz-out";
    writeFile(in, input);
    const std::string command = std::string("xz ") + kXzOptions + (decode ? " -d" : "") + " -c '" + in.string() +
                                "' > '" + out.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return false;
    output = readFile(out);
    return true;
}

// Lists every file under `root`, relative, sorted.
inline std::vector<std::string> treeOf(const std::filesystem::path& root) {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); ++it)
        names.push_back(std::filesystem::relative(it->path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace xdf_test
