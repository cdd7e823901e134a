/*
 * Reads a file as one version, as far as its size and modification time can tell, and replaces a
 * file by renaming a finished copy over it. A read that finds the file changed starts over,
 * calling `begin` again, so the receiver must then drop the pieces it has. A replacement is
 * written beside the target and synced before the rename, so the path leads to either the old
 * contents or the new. Two process-wide hooks run before each read and before the rename.
 */
#include "engine/annotation-file/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace annotation_file {
namespace {

std::function<void()>& beforeRenameHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void(std::uint64_t)>& beforeReadHook() {
    static std::function<void(std::uint64_t)> hook;
    return hook;
}

// A file that another program rewrites continuously is given up after this
// many reads rather than read forever.
constexpr int kReadPasses = 4;

bool sameVersion(const struct stat& a, const struct stat& b) {
    // The nanoseconds tell apart rewrites of equal length within the same second.
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

std::string describe(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write() may take only part of the bytes; the rest goes round again. An interrupted call
        // has written nothing and is simply repeated.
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

ReadOutcome readFileInPieces(const std::string& path, const std::function<void(std::uint64_t)>& begin,
                             const std::function<void(std::string_view)>& piece) {
    ReadOutcome out;
    // If the path is replaced by a rename during the read, this descriptor stays on the old file,
    // which can still be read whole.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        out.status = error == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable;
        out.error = std::strerror(error);
        return out;
    }
    struct stat before {};
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode)) {
        out.status = ReadStatus::Unreadable;
        out.error = S_ISDIR(before.st_mode) ? "is a folder" : "not a regular file";
        ::close(fd);
        return out;
    }
    // The answer if every pass finds a change; success and a read error both overwrite it.
    out.status = ReadStatus::Unreadable;
    out.error = "the file kept changing while it was read";
    // Small enough to stay in the processor's cache while it is parsed.
    char buffer[65536];
    for (int pass = 0; pass < kReadPasses; ++pass) {
        begin(static_cast<std::uint64_t>(before.st_size));
        std::uint64_t offset = 0;
        bool failed = false;
        for (;;) {
            if (auto& hook = beforeReadHook())
                hook(offset);
            // Reading at an explicit offset lets each pass start from 0 without seeking.
            ssize_t n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(offset));
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                failed = true;
                break;
            }
            if (n == 0)
                break;
            // The view points into the local buffer, which the next read overwrites, so the
            // receiver must copy what it keeps. The pieces count only once the outcome is Ok.
            piece(std::string_view(buffer, static_cast<std::size_t>(n)));
            offset += static_cast<std::uint64_t>(n);
        }
        struct stat after {};
        // After a failed read fstat is skipped, so errno still belongs to the read.
        if (failed || ::fstat(fd, &after) != 0) {
            out.error = std::strerror(errno);
            break;
        }
        // Shortened, grown or rewritten during the pass: what was read may mix
        // two versions.
        if (sameVersion(before, after) && offset == static_cast<std::uint64_t>(after.st_size)) {
            out.status = ReadStatus::Ok;
            out.error.clear();
            break;
        }
        // The next pass is compared with the version just seen; against the first one, a file
        // changed once would never match again.
        before = after;
    }
    ::close(fd);
    return out;
}

FileBytes readWholeFile(const std::string& path) {
    FileBytes out;
    const ReadOutcome read = readFileInPieces(
        path,
        [&](std::uint64_t length) {
            // Discards the bytes of a rejected pass before the next one appends.
            out.bytes.clear();
            out.bytes.reserve(static_cast<std::size_t>(length));
        },
        [&](std::string_view piece) { out.bytes.append(piece); });
    out.status = read.status;
    out.error = read.error;
    if (out.status != ReadStatus::Ok)
        out.bytes.clear();
    return out;
}

std::optional<std::string> replaceFileAtomically(const std::string& path, std::string_view bytes) {
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    // A bare file name has no parent path.
    if (folder.empty())
        folder = ".";
    // The temporary file shares the target's folder because a rename is atomic only within one
    // file system. mkstemp fills in the X's in place.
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
        // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives
        // 0644; without this a new file would keep the 0600 of mkstemp.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);

    auto fail = [&](const std::string& what) {
        // Saved first, because close and unlink may change errno.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return describe(what, error);
    };
    if (!writeAll(fd, bytes))
        return fail("cannot write " + temp);
    // Synced before the rename, so that after a crash the name does not lead to contents that
    // never reached the disk.
    if (::fsync(fd) != 0)
        return fail("cannot sync " + temp);
    if (::close(fd) != 0) {
        // A descriptor must not be closed again after a failed close; -1 tells `fail` to skip it.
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
    // The new file is already in place, so trouble syncing the folder is not reported.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

namespace test_hooks {
void setBeforeRenameHook(std::function<void()> hook) {
    // An empty function switches the hook off, since it is tested before each call.
    beforeRenameHook() = std::move(hook);
}
void setBeforeReadHook(std::function<void(std::uint64_t)> hook) {
    beforeReadHook() = std::move(hook);
}
}  // namespace test_hooks

}  // namespace annotation_file
