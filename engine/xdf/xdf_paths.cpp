// Small file and path helpers of the container code.
#include "engine/xdf/xdf_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace xdf {

int xdf_has_prefix(const char* text, const char* part) {
    if (!text || !part || !*text || !*part)
        return -1;
    const std::size_t n = std::strlen(text), m = std::strlen(part);
    if (m > n)
        return -1;
    return std::memcmp(text, part, m) == 0 ? 1 : 0;
}

int xdf_has_suffix(const char* text, const char* part) {
    if (!text || !part || !*text || !*part)
        return -1;
    const std::size_t n = std::strlen(text), m = std::strlen(part);
    if (m > n)
        return -1;
    return std::memcmp(text + n - m, part, m) == 0 ? 1 : 0;
}

std::string xdf_parent_dir(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        return ".";
    if (cut == 0)
        return path.substr(0, 1);
    if (cut == 2 && path[1] == ':')
        return path.substr(0, 3);
    return path.substr(0, cut);
}

int xdf_make_dirs(const std::string& path) {
    if (path.empty())
        return 0;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0)
        return 0;
    const std::string parent = xdf_parent_dir(path);
    if (parent != path && parent != "." && ::stat(parent.c_str(), &st) != 0)
        xdf_make_dirs(parent);
    return ::mkdir(path.c_str(), 0777) == 0 ? 1 : 0;
}

int xdf_file_exists(const char* path) {
    if (!path)
        return 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    ::close(fd);
    return 1;
}

std::int64_t xdf_file_size(const char* path) {
    struct stat st {};
    if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "Can't open %s for reading\n", path ? path : "(null)");
        return -1;
    }
    return static_cast<std::int64_t>(st.st_size);
}

ReadResult xdf_read_whole(const char* path, std::vector<std::uint8_t>& bytes, std::uint64_t max_size) {
    const int fd = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        return ReadResult::CannotOpen;
    }
    if (static_cast<std::uint64_t>(st.st_size) > max_size) {
        ::close(fd);
        return ReadResult::TooLarge;
    }
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    return done == bytes.size() ? ReadResult::Read : ReadResult::ShortRead;
}

int xdf_read_file(const char* path, std::vector<std::uint8_t>& bytes) {
    switch (xdf_read_whole(path, bytes, kMaxArchiveSize - 1)) {
    case ReadResult::Read:
        return 1;
    case ReadResult::CannotOpen:
        std::fprintf(stderr, "Can't open %s for reading\n", path ? path : "(null)");
        return 0;
    case ReadResult::TooLarge:
        std::fprintf(stderr, "%s is too large for an archive\n", path);
        return 0;
    case ReadResult::ShortRead:
        break;
    }
    std::fprintf(stderr, "Failed to read \"%s\" for compression\n", path);
    return 0;
}

bool xdf_write_all(int fd, const std::uint8_t* bytes, std::size_t size, std::int64_t offset) {
    while (size > 0) {
        const ssize_t put = offset >= 0 ? ::pwrite(fd, bytes, size, static_cast<off_t>(offset)) : ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        bytes += put;
        size -= static_cast<std::size_t>(put);
        if (offset >= 0)
            offset += put;
    }
    return true;
}

int xdf_write_file(const char* path, const std::uint8_t* bytes, std::size_t size) {
    const int fd = path ? ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666) : -1;
    if (fd < 0)
        return 0;
    const bool written = xdf_write_all(fd, bytes, size);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(path);
        return 0;
    }
    return 1;
}

bool xdf_is_document_file_name(const std::string& file_name) {
    static const char* const kNames[] = {"docSrc.xml", "docSrc.xml.xdm", "doc.ybs", "doc.ybs.xdm"};
    for (const char* known : kNames) {
        if (::strcasecmp(file_name.c_str(), known) == 0)
            return true;
    }
    return false;
}

std::uint32_t xdf_dictionary_size(std::uint64_t part_size) {
    constexpr std::uint32_t kMin = 4096, kMax = 16u << 20;
    for (std::uint32_t pow = kMin; pow < kMax; pow <<= 1) {
        if (part_size <= pow)
            return pow;
        if (part_size <= pow + pow / 2)
            return pow + pow / 2;
    }
    return kMax;
}

}  // namespace xdf
