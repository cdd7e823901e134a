#include "engine/annotation-file/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace annotation_file {
namespace {

std::function<void()>& beforeRenameHook() {
    static std::function<void()> hook;
    return hook;
}

std::string describe(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

FileBytes readWholeFile(const std::string& path) {
    FileBytes out;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        out.status = error == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        out.error = std::strerror(error);
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.status = ReadStatus::Unreadable;
        out.error = S_ISDIR(st.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return out;
    }
    out.status = ReadStatus::Ok;
    // One allocation for the usual case; the loop still copes with a file
    // that grows while it is read.
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.status = ReadStatus::Unreadable;
            out.error = std::strerror(errno);
            out.bytes.clear();
            break;
        }
        if (n == 0)
            break;
        out.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

MappedFile::MappedFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        status_ = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        status_ = ReadStatus::Unreadable;
        ::close(fd);
        return;
    }
    status_ = ReadStatus::Ok;
    if (st.st_size > 0) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (map != MAP_FAILED) {
            map_ = map;
            length_ = static_cast<std::size_t>(st.st_size);
            bytes_ = std::string_view(static_cast<const char*>(map), length_);
        }
    }
    ::close(fd);
    if (!map_ && st.st_size > 0) {
        FileBytes file = readWholeFile(path);
        status_ = file.status;
        fallback_ = std::move(file.bytes);
        bytes_ = fallback_;
    }
}

MappedFile::~MappedFile() {
    if (map_)
        ::munmap(map_, length_);
}

std::optional<std::string> replaceFileAtomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return describe("cannot create a temporary file in " + folder.string(), errno);

    // Keep the old file's permissions; a new file gets the usual ones.
    struct stat st {};
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    auto fail = [&](const std::string& what) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return describe(what, error);
    };
    if (!writeAll(fd, bytes))
        return fail("cannot write " + temp);
    if (::fsync(fd) != 0)
        return fail("cannot sync " + temp);
    if (::close(fd) != 0) {
        fd = -1;
        return fail("cannot close " + temp);
    }
    fd = -1;
    if (auto& hook = beforeRenameHook())
        hook();
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail("cannot replace " + path);
    // The rename itself is only durable once the folder is synced.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

namespace test_hooks {
void setBeforeRenameHook(std::function<void()> hook) {
    beforeRenameHook() = std::move(hook);
}
}  // namespace test_hooks

}  // namespace annotation_file
