// Read-only zip archive held in memory; entries are listed in archive order.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class ZipArchive {
public:
    /// Opens an archive from its bytes; nullptr (logged) if they are not a readable zip.
    static std::unique_ptr<ZipArchive> openFromMemory(std::string bytes);
    /// Reads the file (absolute path or asset name) and opens it; nullptr (logged) on failure.
    static std::unique_ptr<ZipArchive> openFile(const std::string& path);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    size_t entryCount() const;
    /// Name of entry i ("" when out of range).
    std::string entryName(size_t i) const;
    /// Uncompressed bytes of entry i; nullopt (logged) when out of range, damaged or too big.
    std::optional<std::string> entryData(size_t i) const;
    /// The first entry with exactly this name.
    std::optional<std::string> entryData(const std::string& name) const;

    /// Largest entry entryData() will inflate, against archives that claim huge sizes.
    static constexpr size_t kMaxEntrySize = 64u << 20;

private:
    ZipArchive() = default;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace eng
