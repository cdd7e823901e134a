// Unpacking an archive into a document folder.
#include "engine/xdf/xdf_archive.h"
#include "engine/xdf/xdf_bytes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string_view>

namespace xdf {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

std::string afterLastSeparator(const std::string& s) {
    const std::size_t cut = s.find_last_of("/\\");
    return cut == std::string::npos ? s : s.substr(cut + 1);
}

// Every component, split at either separator, is a plain name: nothing
// empty, "." or "..", so no part can reach outside its document folder.
bool isPlainRelativeName(const std::string& name) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::string_view part(name.data() + start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (end == name.size())
            return true;
        start = end + 1;
    }
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::int64_t sizeIfFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return -1;
    return S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
}

// A new hidden folder in `root` for one unpack; the document folder appears
// only when this one is complete and renamed.
std::string makeWorkFolder(const std::string& root, const std::string& name) {
    static std::atomic<unsigned> serial{0};
    std::random_device rd;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = root + "/." + name + ".unpack-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(serial++) + "-" + std::to_string(rd() % 100000);
        if (::mkdir(path.c_str(), 0777) == 0)
            return path;
        if (errno != EEXIST)
            break;
    }
    return {};
}

void removeTree(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

void handBack(char* name, std::size_t name_size, const std::string& value) {
    if (!name || name_size == 0)
        return;
    const std::size_t n = std::min(value.size(), name_size - 1);
    std::memcpy(name, value.data(), n);
    name[n] = '\0';
}

struct LzmaStream {
    lzma_stream s = LZMA_STREAM_INIT;
    ~LzmaStream() { lzma_end(&s); }
};

}  // namespace

int xdf_parse_directory(const std::uint8_t* data, std::uint64_t size, xdf_directory& dir) {
    dir.entries.clear();
    if (!data || size > kMaxArchiveSize || size < kHeaderSize || std::memcmp(data, kMagic, 4) != 0)
        return 0;
    const std::uint32_t count = readU32(data + 4);
    if (count > kMaxParts)
        return 0;
    std::memcpy(dir.header_block, data + 8, sizeof dir.header_block);
    std::uint64_t pos = kHeaderSize;
    dir.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (size - pos < kMinEntrySize)
            return 0;
        const std::uint8_t* e = data + pos;
        const std::uint32_t length = readU32(e);
        if (length < kMinEntrySize || length > kMaxEntrySize || length > size - pos || e[length - 1] != 0)
            return 0;
        xdf_entry entry;
        entry.stored_size = readU32(e + 4);
        entry.size = readU32(e + 8);
        entry.crc = readU32(e + 12);
        entry.mtime = readU64(e + 16);
        const char* name = reinterpret_cast<const char*>(e + kEntryFixedSize);
        entry.name.assign(name, ::strnlen(name, length - kEntryFixedSize));
        dir.entries.push_back(std::move(entry));
        pos += length;
    }
    if (size - pos < 4 || readU32(data + pos) != static_cast<std::uint32_t>(crc32_z(0, data, pos)))
        return 0;
    pos += 4;
    for (xdf_entry& entry : dir.entries) {
        if (entry.stored_size > size - pos)
            return 0;
        entry.offset = pos;
        pos += entry.stored_size;
    }
    return pos == size ? 1 : 0;
}

int xdf_extract_part(const std::uint8_t* blob, const xdf_entry& entry, int fd, std::string& why) {
    if (entry.stored_size == 0) {
        why = "empty blob";
        return 0;
    }
    const std::uint8_t method = blob[0];
    std::uint32_t crc = 0;
    if (method == kMethodStored) {
        if (std::uint64_t(entry.stored_size) != std::uint64_t(entry.size) + 1) {
            why = "stored size does not match";
            return 0;
        }
        crc = static_cast<std::uint32_t>(crc32_z(0, blob + 1, entry.size));
        if (crc != entry.crc) {
            why = "CRC mismatch";
            return 0;
        }
        if (!xdf_write_all(fd, blob + 1, entry.size)) {
            why = std::strerror(errno);
            return 0;
        }
        return 1;
    }
    if (method != kMethodLzma && method != kMethodX86Lzma) {
        why = "unknown method " + std::to_string(method);
        return 0;
    }
    if (entry.stored_size <= 5) {
        why = "blob too short";
        return 0;
    }

    lzma_filter lzma{LZMA_FILTER_LZMA1, nullptr};
    if (lzma_properties_decode(&lzma, nullptr, blob + 1, 5) != LZMA_OK) {
        why = "bad LZMA properties";
        return 0;
    }
    auto* options = static_cast<lzma_options_lzma*>(lzma.options);
    std::unique_ptr<lzma_options_lzma, decltype(&std::free)> own(options, &std::free);
    if (options->lc + options->lp > 4) {
        why = "bad LZMA properties";
        return 0;
    }
    // No match reaches further back than the part is long, so a larger
    // dictionary would only cost memory (and an archive may claim 4 GiB).
    options->dict_size = std::max<std::uint32_t>(4096, std::min<std::uint32_t>(options->dict_size, entry.size));
    lzma_filter filters[3];
    int n = 0;
    if (method == kMethodX86Lzma)
        filters[n++] = {LZMA_FILTER_X86, nullptr};
    filters[n++] = lzma;
    filters[n] = {LZMA_VLI_UNKNOWN, nullptr};

    LzmaStream stream;
    if (lzma_raw_decoder(&stream.s, filters) != LZMA_OK) {
        why = "LZMA decoder could not start";
        return 0;
    }
    stream.s.next_in = blob + 6;
    stream.s.avail_in = entry.stored_size - 6;
    std::uint8_t chunk[64 * 1024];
    std::uint64_t total = 0;
    for (;;) {
        stream.s.next_out = chunk;
        stream.s.avail_out = sizeof chunk;
        const lzma_ret ret = lzma_code(&stream.s, LZMA_FINISH);
        const std::size_t produced = sizeof chunk - stream.s.avail_out;
        total += produced;
        if (total > entry.size) {
            why = "more data than the entry says";
            return 0;
        }
        crc = static_cast<std::uint32_t>(crc32_z(crc, chunk, produced));
        if (produced && !xdf_write_all(fd, chunk, produced)) {
            why = std::strerror(errno);
            return 0;
        }
        if (ret == LZMA_STREAM_END)
            break;
        if (ret != LZMA_OK) {
            why = ret == LZMA_BUF_ERROR ? "stream has no end mark" : "corrupt LZMA stream";
            return 0;
        }
    }
    if (stream.s.avail_in != 0) {
        why = "bytes after the end mark";
        return 0;
    }
    if (total != entry.size) {
        why = "less data than the entry says";
        return 0;
    }
    if (crc != entry.crc) {
        why = "CRC mismatch";
        return 0;
    }
    return 1;
}

int xdf_unpack(const char* archive, const char* target, char* name, std::size_t name_size) {
    handBack(name, name_size, "");
    if (!archive || !target || !*target)
        return 0;

    // Step 1: the whole archive, refused unread when it cannot be one.
    std::vector<std::uint8_t> data;
    const ReadResult read = xdf_read_whole(archive, data, kMaxArchiveSize);
    if (read == ReadResult::CannotOpen || read == ReadResult::ShortRead) {
        std::fprintf(stderr, "Can't open %s for reading\n", archive);
        return 0;
    }
    if (read != ReadResult::Read || data.size() < 4 || std::memcmp(data.data(), "xdf", 3) != 0 ||
        data[3] < '1' || data[3] > '4')
        return 0;

    // Step 2: the layout; only the first version is known.
    xdf_directory dir;
    if (!xdf_parse_directory(data.data(), data.size(), dir) || dir.entries.empty())
        return 0;

    // Steps 3 and 4: the last part names the document and its folder.
    const std::string& lastName = dir.entries.back().name;
    if (!xdf_is_document_file_name(afterLastSeparator(lastName)))
        return 0;
    const std::size_t cut = lastName.find_last_of("/\\");
    if (cut == std::string::npos)
        return 0;
    const std::string folder = lastName.substr(0, cut);
    if (folder.empty() || folder.size() > kMaxFolderName || folder.size() >= name_size)
        return 0;
    if (!(std::isdigit(static_cast<unsigned char>(folder[0])) || folder[0] == 'D' || folder[0] == 'L'))
        return 0;
    if (folder.find_first_of("/\\") != std::string::npos)
        return 0;

    // Step 5: an existing folder is kept as it is, and the caller opens it.
    const std::string root = target;
    const std::string documentPath = root + "/" + folder;
    struct stat st {};
    if (::lstat(documentPath.c_str(), &st) == 0) {
        if (isDirectory(documentPath))
            handBack(name, name_size, folder);
        return 0;
    }
    for (const xdf_entry& entry : dir.entries) {
        if (!isPlainRelativeName(entry.name)) {
            std::fprintf(stderr, "Refusing part name %s\n", entry.name.c_str());
            return 0;
        }
    }
    if (!isDirectory(root))
        xdf_make_dirs(root);
    const std::string work = makeWorkFolder(root, folder);
    if (work.empty()) {
        std::fprintf(stderr, "Can't make a folder in %s: %s\n", root.c_str(), std::strerror(errno));
        return 0;
    }
    auto fail = [&] {
        removeTree(work);
        return 0;
    };

    // Step 6: the parts, the document's own files straight in its folder.
    for (std::size_t i = 0; i < dir.entries.size(); ++i) {
        const xdf_entry& entry = dir.entries[i];
        const std::string fileName = afterLastSeparator(entry.name);
        std::string path;
        if (xdf_is_document_file_name(fileName)) {
            path = work + "/" + fileName;
        } else {
            std::string relative = entry.name;
            for (char& c : relative) {
                if (c == '\\')
                    c = '/';
            }
            path = work + "/" + relative;
            const std::string parent = xdf_parent_dir(path);
            if (!isDirectory(parent) && !xdf_make_dirs(parent)) {
                std::fprintf(stderr, "Can't make the folder of part %s\n", entry.name.c_str());
                return fail();
            }
        }
        if (sizeIfFile(path) > 0)
            continue;  // an earlier part of the same name wins
        std::string why;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
        bool ok = false;
        if (fd < 0) {
            why = std::strerror(errno);
        } else {
            ok = xdf_extract_part(data.data() + entry.offset, entry, fd, why) == 1;
            if (::close(fd) != 0 && ok) {
                ok = false;
                why = std::strerror(errno);
            }
        }
        if (!ok) {
            if (fd >= 0)
                ::unlink(path.c_str());
            std::fprintf(stderr, "Part %s: %s%s\n", entry.name.c_str(), why.c_str(),
                         i == 0 ? "" : "; skipped");
            if (i == 0)
                return fail();
        }
    }

    // Step 7: the finished folder takes its place, unless one appeared
    // meanwhile, which is then kept.
    if (::renameat2(AT_FDCWD, work.c_str(), AT_FDCWD, documentPath.c_str(), RENAME_NOREPLACE) != 0) {
        fail();
        if (isDirectory(documentPath))
            handBack(name, name_size, folder);
        return 0;
    }
    handBack(name, name_size, folder);
    return 1;
}

}  // namespace xdf
