// A minimal zip writer: stored entries (no compression) with correct CRC32s
// and a fixed timestamp, so the archive is the same bytes on every run.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ag {

uint32_t crc32(const std::string& data);

class ZipWriter {
public:
    void add(const std::string& name, const std::string& data) { entries_.emplace_back(name, data); }
    // The whole archive: local records, central directory, end record.
    std::string bytes() const;

private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

// n lower-case ASCII letters from a fixed pseudo-random sequence.
std::string letters(size_t n, uint64_t seed);

}  // namespace ag
