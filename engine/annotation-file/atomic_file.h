#pragma once
// Whole-file reads and crash-safe replacement of the annotation file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace annotation_file {

enum class ReadStatus { Ok, Missing, Unreadable };

struct FileBytes {
    ReadStatus status = ReadStatus::Missing;
    std::string bytes;
    std::string error;  // why it could not be read
};

// The file's bytes as they are (never decoded), copied into memory: another
// program may shorten or rewrite the file at any moment, and a copy cannot
// vanish under the parser the way mapped pages do. Missing: nothing is at
// the path. Unreadable: something is there (a folder, a file without read
// permission, an I/O error, a file that kept changing while it was read)
// and must not be replaced.
FileBytes readWholeFile(const std::string& path);

struct ReadOutcome {
    ReadStatus status = ReadStatus::Missing;
    std::string error;  // why it could not be read
};

// The same read handed over in pieces as they arrive, for a reader that
// needs no copy of the whole file. Each pass runs `begin` (with the file's
// length then), then `piece` for its bytes from the start to the end. A
// file that was shortened, grown or rewritten during a pass is read again
// from the start, so the pieces of the last pass are one whole version of
// the file; one that keeps changing is given up as Unreadable. (A rewrite
// to the same length within one tick of the file clock cannot be told.)
ReadOutcome readFileInPieces(const std::string& path, const std::function<void(std::uint64_t length)>& begin,
                             const std::function<void(std::string_view piece)>& piece);

// Writes the bytes to a temporary file in the same folder, syncs it, renames
// it over `path` and syncs the folder, so that at every moment the path holds
// either the old or the new text. Gives the failure's description, or
// nothing on success; on failure the old file is untouched and the temporary
// file is removed.
std::optional<std::string> replaceFileAtomically(const std::string& path, std::string_view bytes);

namespace test_hooks {
// Runs right before the rename (tests end the process there to show that a
// crash leaves the old file).
void setBeforeRenameHook(std::function<void()> hook);
// Runs before each piece of a read with the piece's offset (tests change the
// file there, as another program might).
void setBeforeReadHook(std::function<void(std::uint64_t offset)> hook);
}  // namespace test_hooks

}  // namespace annotation_file
