// Packing a document folder into an archive.
#include "engine/xdf/xdf_archive.h"
#include "engine/xdf/xdf_bytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace xdf {

namespace {

// Fixed digit strings of the header block; readers copy them and check
// nothing, so they only say which writer made the file.
constexpr char kHeaderDigitsA[] = "1060";
constexpr char kHeaderDigitsB[] = "20261231";

std::string fileNameOf(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "<last component of the file's folder>\<file name>".
std::string partNameOf(const std::string& path) {
    const std::string folder = xdf_parent_dir(path);
    return fileNameOf(folder) + "\\" + fileNameOf(path);
}

bool isXmlDocumentName(const std::string& name) {
    return xdf_is_document_file_name(name) && (name.size() >= 10 && ::strncasecmp(name.c_str(), "docSrc.xml", 10) == 0);
}

// A name beside `target` that no other writer uses.
std::string temporaryNameFor(const std::string& target) {
    static std::atomic<unsigned> serial{0};
    return target + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
}

}  // namespace

int xdf_collect_files(const std::string& dir, std::vector<std::string>& files) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        std::fprintf(stderr, "Open dir error... %s\n", std::strerror(errno));
        return 0;
    }
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string path = dir + "/" + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode)) {
            std::printf("d_name:%s/%s\n", dir.c_str(), name.c_str());
        } else if (S_ISDIR(st.st_mode)) {
            if (!xdf_collect_files(path, files))
                return 0;
        } else if (S_ISREG(st.st_mode)) {
            files.push_back(path);
            std::printf("%s\n", path.c_str());
        }
    }
    return 1;
}

int xdf_compress_part(const char* path, xdf_entry& entry, std::vector<std::uint8_t>& blob) {
    std::vector<std::uint8_t> bytes;
    if (!xdf_read_file(path, bytes))
        return 0;
    struct stat st {};
    ::stat(path, &st);
    entry.size = static_cast<std::uint32_t>(bytes.size());
    entry.crc = static_cast<std::uint32_t>(crc32_z(0, bytes.data(), bytes.size()));
    entry.mtime = static_cast<std::uint64_t>(st.st_mtime);

    blob.clear();
    if (bytes.size() >= 5) {
        lzma_options_lzma options{};
        lzma_lzma_preset(&options, 5);
        options.dict_size = xdf_dictionary_size(bytes.size());
        const lzma_filter filters[] = {
            {LZMA_FILTER_X86, nullptr},
            {LZMA_FILTER_LZMA1, &options},
            {LZMA_VLI_UNKNOWN, nullptr},
        };
        // Kept only when method byte, properties and stream together are
        // no larger than the file itself.
        blob.resize(bytes.size());
        std::size_t written = 6;
        const lzma_ret ret = lzma_raw_buffer_encode(filters, nullptr, bytes.data(), bytes.size(),
                                                    blob.data(), &written, blob.size());
        if (ret == LZMA_OK && lzma_properties_encode(&filters[1], blob.data() + 1) == LZMA_OK) {
            blob[0] = kMethodX86Lzma;
            blob.resize(written);
        } else {
            blob.clear();
        }
    }
    if (blob.empty()) {
        blob.reserve(bytes.size() + 1);
        blob.push_back(kMethodStored);
        blob.insert(blob.end(), bytes.begin(), bytes.end());
    }
    entry.stored_size = static_cast<std::uint32_t>(blob.size());
    return 1;
}

int xdf_write_archive(const char* target, const std::vector<std::string>& files) {
    if (files.empty() || files.size() > kMaxParts) {
        std::fprintf(stderr, "An archive holds 1 to %u parts, not %zu\n", kMaxParts, files.size());
        return 0;
    }
    std::vector<xdf_entry> entries(files.size());
    std::uint64_t directoryEnd = kHeaderSize;
    for (std::size_t i = 0; i < files.size(); ++i) {
        entries[i].name = partNameOf(files[i]);
        if (entries[i].name.size() > kMaxPartName) {
            std::fprintf(stderr, "Part name too long: %s\n", entries[i].name.c_str());
            return 0;
        }
        directoryEnd += kMinEntrySize + entries[i].name.size();
    }

    const std::string temp = temporaryNameFor(target);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "Can't open %s for writing: %s\n", temp.c_str(), std::strerror(errno));
        return 0;
    }
    auto fail = [&](const char* why, const std::string& what) {
        if (why)
            std::fprintf(stderr, "%s %s\n", why, what.c_str());
        ::close(fd);
        ::unlink(temp.c_str());
        return 0;
    };

    // The blobs go behind the directory, whose size is known from the names,
    // so each part is compressed, written and forgotten before the next.
    std::uint64_t offset = directoryEnd + 4;
    std::vector<std::uint8_t> blob;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!xdf_compress_part(files[i].c_str(), entries[i], blob))
            return fail(nullptr, "");
        if (offset + blob.size() > kMaxArchiveSize)
            return fail("Archive would reach 4 GiB at", files[i]);
        if (!xdf_write_all(fd, blob.data(), blob.size(), static_cast<std::int64_t>(offset)))
            return fail("Can't write", temp);
        offset += blob.size();
    }

    ByteWriter head;
    head.bytes(kMagic, 4);
    head.u32(static_cast<std::uint32_t>(entries.size()));
    std::uint8_t block[kHeaderSize - 8] = {};
    block[0] = 1;
    std::memcpy(block + 1, kHeaderDigitsA, sizeof kHeaderDigitsA - 1);
    std::memcpy(block + 17, kHeaderDigitsB, sizeof kHeaderDigitsB - 1);
    head.bytes(block, sizeof block);
    for (const xdf_entry& e : entries) {
        head.u32(static_cast<std::uint32_t>(kMinEntrySize + e.name.size()));
        head.u32(e.stored_size);
        head.u32(e.size);
        head.u32(e.crc);
        head.u64(e.mtime);
        head.bytes(e.name.c_str(), e.name.size() + 1);
    }
    head.u32(static_cast<std::uint32_t>(crc32_z(0, head.data().data(), head.data().size())));
    if (!xdf_write_all(fd, head.data().data(), head.data().size(), 0) || ::fsync(fd) != 0)
        return fail("Can't write", temp);
    if (::close(fd) != 0 || ::rename(temp.c_str(), target) != 0) {
        std::fprintf(stderr, "Can't write %s: %s\n", target, std::strerror(errno));
        ::unlink(temp.c_str());
        return 0;
    }
    return 1;
}

int xdf_pack(const char* dir, const char* target) {
    if (!dir || !target || !*target)
        return 0;
    // "D100/" would give parts named "\doc.ybs".
    std::string folder = dir;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (folder.empty())
        return 0;

    std::vector<std::string> files;
    if (!xdf_collect_files(folder, files))
        return 0;

    // The last part names the document; the reader takes its folder from it.
    // Only a file directly in the folder with one of the document names will
    // do, the description first, as it is the one the opener reads.
    std::size_t last = files.size();
    for (int pass = 0; pass < 2 && last == files.size(); ++pass) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string name = fileNameOf(files[i]);
            if (xdf_parent_dir(files[i]) == folder && xdf_is_document_file_name(name) &&
                (pass == 1 || isXmlDocumentName(name))) {
                last = i;
                break;
            }
        }
    }
    if (last == files.size()) {
        std::fprintf(stderr, "%s holds no docSrc.xml or doc.ybs\n", folder.c_str());
        return 0;
    }
    std::swap(files[last], files.back());
    return xdf_write_archive(target, files);
}

}  // namespace xdf
