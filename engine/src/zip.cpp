/*
 * Reads zip archives held wholly in memory, handing out entry names and unpacked contents by index
 * or by name. A path is first loaded into a string and then takes the same route as bytes already
 * in memory, so libzip itself works only on the buffer. A failed opening gives null and a failed
 * read gives nullopt, while asking for the name of a bad index quietly gives an empty string.
 * Lookup by name only finds the index and leaves the size limit and checksum handling to the index
 * version.
 */
#include "eng/zip.h"

#include <zip.h>

#include "eng/base.h"
#include "eng/files.h"

namespace eng {

struct ZipArchive::Impl {
    std::string bytes;  // the buffer libzip reads from; must outlive `archive`
    zip_t* archive = nullptr;
    // The body runs before the members are destroyed, so the archive is closed while its buffer
    // still exists.
    ~Impl() {
        if (archive) zip_discard(archive);
    }
};

std::unique_ptr<ZipArchive> ZipArchive::openFromMemory(std::string bytes) {
    if (bytes.empty()) {
        log("zip: not a readable archive (no bytes)");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->bytes = std::move(bytes);
    zip_error_t error;
    zip_error_init(&error);
    // The pointer is taken after the move because moving a short string can change its address.
    // The 0 keeps ownership with Impl: libzip will not free the buffer.
    zip_source_t* src = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &error);
    if (!src) {
        log("zip: cannot read the archive: %s", zip_error_strerror(&error));
        zip_error_fini(&error);
        return nullptr;
    }
    impl->archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!impl->archive) {
        log("zip: not a readable archive (%zu bytes): %s", impl->bytes.size(), zip_error_strerror(&error));
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it.
        zip_source_free(src);
        zip_error_fini(&error);
        return nullptr;
    }
    zip_error_fini(&error);
    std::unique_ptr<ZipArchive> zip(new ZipArchive);
    zip->impl_ = std::move(impl);
    return zip;
}

std::unique_ptr<ZipArchive> ZipArchive::openFile(const std::string& path) {
    auto bytes = Files::readFile(path);
    if (!bytes) return nullptr;
    return openFromMemory(std::move(*bytes));
}

ZipArchive::~ZipArchive() = default;

size_t ZipArchive::entryCount() const {
    zip_int64_t n = zip_get_num_entries(impl_->archive, 0);
    return n < 0 ? 0 : static_cast<size_t>(n);
}

std::string ZipArchive::entryName(size_t i) const {
    if (i >= entryCount()) return "";
    const char* name = zip_get_name(impl_->archive, i, ZIP_FL_ENC_RAW);
    return name ? name : "";
}

std::optional<std::string> ZipArchive::entryData(size_t i) const {
    if (i >= entryCount()) {
        log("zip: no entry %zu (the archive has %zu)", i, entryCount());
        return std::nullopt;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(impl_->archive, i, 0, &st) != 0) {
        log("zip: entry %zu: %s", i, zip_strerror(impl_->archive));
        return std::nullopt;
    }
    // A declared size over the limit is refused before anything is reserved or unpacked.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaxEntrySize) {
        log("zip: entry %zu is too large (%llu bytes)", i, static_cast<unsigned long long>(st.size));
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(impl_->archive, i, 0);
    if (!file) {
        log("zip: cannot open entry %zu: %s", i, zip_strerror(impl_->archive));
        return std::nullopt;
    }
    std::string out;
    if (st.valid & ZIP_STAT_SIZE) out.reserve(static_cast<size_t>(st.size));
    char buf[65536];
    for (;;) {
        zip_int64_t n = zip_fread(file, buf, sizeof buf);
        if (n < 0) {
            log("zip: entry %zu is damaged: %s", i, zip_file_strerror(file));
            zip_fclose(file);
            return std::nullopt;
        }
        if (n == 0) break;
        // The declared size may be absent or wrong, so the running total is checked too, before
        // each append.
        if (out.size() + static_cast<size_t>(n) > kMaxEntrySize) {
            log("zip: entry %zu is too large", i);
            zip_fclose(file);
            return std::nullopt;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    // Closing checks the CRC of the data just read.
    if (zip_fclose(file) != 0) {
        log("zip: entry %zu failed its checksum", i);
        return std::nullopt;
    }
    return out;
}

std::optional<std::string> ZipArchive::entryData(const std::string& name) const {
    zip_int64_t i = zip_name_locate(impl_->archive, name.c_str(), ZIP_FL_ENC_RAW);
    if (i < 0) {
        log("zip: no entry named %s", name.c_str());
        return std::nullopt;
    }
    return entryData(static_cast<size_t>(i));
}

}  // namespace eng
