#pragma once
// The ".xdf" container: one document folder in one file. Layout, all
// integers little-endian:
//
//   "xdf1", u32 part count N, 49-byte header block (u8 1, two NUL-padded
//   16-byte digit strings, 16 zero bytes)                        57 bytes
//   N entries {u32 L = name length + 25, u32 stored size, u32 size,
//              u32 CRC-32, u64 mtime, name + NUL}
//   u32 CRC-32 of every byte before it
//   N blobs {u8 method: 0xFF stored, 0 LZMA, 1 x86 converter then LZMA;
//            LZMA: 5 property bytes, then a raw stream with its end mark}
//
// Archives come from anyone, so the reader checks every size against the
// file before it touches a byte, extracts into a hidden folder of its own
// and moves the finished folder into place only when it is complete.
// Messages go to standard error, the packer's progress to standard output.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xdf {

inline constexpr char kMagic[4] = {'x', 'd', 'f', '1'};
inline constexpr std::size_t kHeaderSize = 57;        // magic, count, header block
inline constexpr std::size_t kEntryFixedSize = 24;    // before the name
inline constexpr std::uint32_t kMinEntrySize = 25;    // an empty name and its NUL
inline constexpr std::uint32_t kMaxEntrySize = 1024;
inline constexpr std::size_t kMaxPartName = kMaxEntrySize - kMinEntrySize;  // 999
inline constexpr std::uint32_t kMaxParts = 20480;
inline constexpr std::uint64_t kMaxArchiveSize = 0xFFFFFFFFull;  // sizes are u32
inline constexpr std::size_t kMaxFolderName = 255;

// The blob's first byte.
enum Method : std::uint8_t {
    kMethodLzma = 0,
    kMethodX86Lzma = 1,
    kMethodStored = 0xFF,
};

// One directory entry. `offset` (of the blob from the file start) is worked
// out by the directory parser; the packer leaves it 0.
struct xdf_entry {
    std::uint32_t stored_size = 0;
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
    std::uint64_t mtime = 0;
    std::string name;
    std::uint64_t offset = 0;
};

struct xdf_directory {
    std::uint8_t header_block[kHeaderSize - 8] = {};
    std::vector<xdf_entry> entries;
};

// Packs the folder `dir` into the file `target`: 1 when the archive was
// written. The archive is built beside the target and renamed over it only
// when complete, so a failed pack leaves any old file as it was.
int xdf_pack(const char* dir, const char* target);

// Lists the regular files under `dir` (sorted per folder, so two packs of one
// folder agree), printing each path; symbolic links are printed and left out.
// 0 when a folder cannot be read.
int xdf_collect_files(const std::string& dir, std::vector<std::string>& files);

// Writes the listed files, the last of which names the document, as an
// archive at `target` (through a temporary file and a rename). 1 on success.
int xdf_write_archive(const char* target, const std::vector<std::string>& files);

// Reads the file at `path` and makes its blob; fills the entry's sizes, CRC
// and mtime (not its name). 1 on success.
int xdf_compress_part(const char* path, xdf_entry& entry, std::vector<std::uint8_t>& blob);

// Unpacks `archive` into a new folder inside `target`. On return `name`
// (capacity `name_size`, at least 1) holds the document folder's name when
// that folder exists afterwards (unpacked now, or there already, in which
// case the result is 0 and nothing was extracted), else "". 1 on success.
int xdf_unpack(const char* archive, const char* target, char* name, std::size_t name_size);

// Checks the whole layout of the archive bytes and fills `dir`; 1 when valid.
int xdf_parse_directory(const std::uint8_t* data, std::uint64_t size, xdf_directory& dir);

// Decodes one blob into the open file descriptor `fd`, checking the end mark,
// the size and the CRC. 1 on success; on failure `why` says what was wrong
// and the file may hold a partial result.
int xdf_extract_part(const std::uint8_t* blob, const xdf_entry& entry, int fd, std::string& why);

// Path helpers. The prefix and suffix tests give 1 or 0, and -1 when either
// text is missing or empty or the part is longer than the text.
int xdf_has_prefix(const char* text, const char* part);
int xdf_has_suffix(const char* text, const char* part);
// Everything before the last "/" or "\"; a lone leading separator or a drive
// letter with its separator is kept; "." when there is no separator.
std::string xdf_parent_dir(const std::string& path);
// Makes the missing parents, then the folder (mode 0777 less the umask);
// 1 only when it made the folder itself.
int xdf_make_dirs(const std::string& path);
int xdf_file_exists(const char* path);
// The size, or -1 (with a message) when the file cannot be opened.
std::int64_t xdf_file_size(const char* path);
// Reads a whole regular file (packer's messages on failure).
int xdf_read_file(const char* path, std::vector<std::uint8_t>& bytes);
enum class ReadResult { Read, CannotOpen, TooLarge, ShortRead };
// The same without messages, refusing files above `max_size` unread.
ReadResult xdf_read_whole(const char* path, std::vector<std::uint8_t>& bytes, std::uint64_t max_size);
// Writes the bytes to a new file; 0 when something is in the way.
int xdf_write_file(const char* path, const std::uint8_t* bytes, std::size_t size);
// Writes all bytes to `fd`, at `offset` when it is 0 or more, else at the
// file position; false on an error.
bool xdf_write_all(int fd, const std::uint8_t* bytes, std::size_t size, std::int64_t offset = -1);

// The names a document folder is known by: the last part of an archive must
// be one of them (compared ignoring case), and they unpack straight into the
// document folder.
bool xdf_is_document_file_name(const std::string& file_name);

// The LZMA settings every part is packed with: the classic default encoder
// (lc 3, lp 0, pb 2, bt4, nice length 32, normal mode) with the dictionary
// cut to the smallest 2^n or 3*2^n of at least 4 KiB that holds the part, at
// most 16 MiB. A bigger dictionary finds nothing more in a smaller part but
// costs a large match-finder set-up per part.
std::uint32_t xdf_dictionary_size(std::uint64_t part_size);

}  // namespace xdf
