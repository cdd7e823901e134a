#pragma once
// Little-endian integers in and out of byte buffers, for the archive layout.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xdf {

class ByteWriter {
public:
    void bytes(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        data_.insert(data_.end(), b, b + n);
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i)
            data_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    const std::vector<std::uint8_t>& data() const { return data_; }

private:
    std::vector<std::uint8_t> data_;
};

inline std::uint32_t readU32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

inline std::uint64_t readU64(const std::uint8_t* p) {
    return std::uint64_t(readU32(p)) | std::uint64_t(readU32(p + 4)) << 32;
}

}  // namespace xdf
