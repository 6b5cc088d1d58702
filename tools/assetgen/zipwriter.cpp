/*
 * Builds a zip archive in memory from the entries added to ZipWriter, and makes filler text from a
 * seed. bytes() walks the entries once, appending each local record to the output while collecting
 * the matching directory record in a second string. That directory follows the last entry's data,
 * and the end record then tells readers where it starts. All numbers go through le16() and le32(),
 * which fix the byte order whatever the host.
 */
#include "zipwriter.h"

#include "registry.h"
#include "rng.h"

namespace ag {

// Table-driven, low bit first: each table entry is the effect of eight single-bit steps. Starting
// from all ones and inverting at the end makes the checksum of empty data 0.
uint32_t crc32(const std::string& data) {
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data) c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

namespace {
void le16(std::string& o, uint32_t v) {
    o.push_back(static_cast<char>(v & 0xff));
    o.push_back(static_cast<char>((v >> 8) & 0xff));
}
// Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04, "PK" and then 3, 4.
void le32(std::string& o, uint32_t v) {
    le16(o, v & 0xffff);
    le16(o, v >> 16);
}
constexpr uint32_t kDosTime = 0;                           // 00:00:00
// Year since 1980 from bit 9, month from bit 5, day below. Month and day count from 1, so the
// earliest date is 33, not 0.
constexpr uint32_t kDosDate = (0u << 9) | (1u << 5) | 1u;  // 1980-01-01
}  // namespace

std::string ZipWriter::bytes() const {
    if (entries_.size() > 0xffff) throw AssetError("too many zip entries");
    std::string out, central;
    for (const auto& [name, data] : entries_) {
        if (data.size() > 0x7fffffffu || name.size() > 0xffff) throw AssetError("zip entry too large");
        // Taken before the header is written, since the directory must point at the start of the
        // local record.
        uint32_t offset = static_cast<uint32_t>(out.size());
        uint32_t crc = crc32(data), size = static_cast<uint32_t>(data.size());
        le32(out, 0x04034b50);
        le16(out, 10);  // version needed: 1.0, stored
        le16(out, 0);   // flags
        le16(out, 0);   // method: stored
        le16(out, kDosTime);
        le16(out, kDosDate);
        le32(out, crc);
        // Compressed and plain size, equal because the data is stored as it is.
        le32(out, size);
        le32(out, size);
        le16(out, static_cast<uint32_t>(name.size()));
        le16(out, 0);  // extra length
        out += name;
        out += data;

        le32(central, 0x02014b50);
        le16(central, 0x031e);  // made by: Unix, 3.0
        le16(central, 10);
        le16(central, 0);
        le16(central, 0);
        le16(central, kDosTime);
        le16(central, kDosDate);
        le32(central, crc);
        le32(central, size);
        le32(central, size);
        le16(central, static_cast<uint32_t>(name.size()));
        le16(central, 0);               // extra
        le16(central, 0);               // comment
        le16(central, 0);               // disk
        le16(central, 0);               // internal attributes
        // The Unix mode sits in the upper 16 bits.
        le32(central, 0100644u << 16);  // external: a plain rw-r--r-- file
        le32(central, offset);
        central += name;
    }
    // Must be read before the directory is appended.
    uint32_t cdOffset = static_cast<uint32_t>(out.size());
    out += central;
    le32(out, 0x06054b50);
    le16(out, 0);
    le16(out, 0);
    // Entries on this disk, then in total; the same with a single disk.
    le16(out, static_cast<uint32_t>(entries_.size()));
    le16(out, static_cast<uint32_t>(entries_.size()));
    le32(out, static_cast<uint32_t>(central.size()));
    le32(out, cdOffset);
    le16(out, 0);  // comment length
    return out;
}

std::string letters(size_t n, uint64_t seed) {
    Rng rng(seed);
    std::string s(n, 'a');
    for (char& ch : s) ch = static_cast<char>('a' + rng.below(26));
    return s;
}

}  // namespace ag
