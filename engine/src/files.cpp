#include "eng/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "eng/base.h"

namespace eng {

namespace {
struct FilesState {
    std::mutex mutex;
    std::string assetRoot = ".";
    std::string writable;  // empty until first use or set
    std::string dataFolderName = "app";
    // Spares writablePath the disk check once the folder is known to exist; setWritablePath clears
    // it because the new folder is unchecked.
    bool writableCreated = false;
    bool strict = false;
    // Filled in strict mode only, with each entry held once.
    std::vector<std::string> missing;
};

// Never destroyed: worker threads may touch files while the process exits.
FilesState& state() {
    static FilesState* s = new FilesState;
    return *s;
}

bool isAbsolute(const std::string& p) {
    return !p.empty() && p[0] == '/';
}

std::string withSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

// A folder given relative to the working folder, fixed to it now: relative names elsewhere
// mean assets, so a relative folder would be looked for under the asset root later on.
std::string absoluteFolder(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The loop above stops at one character, so "/" stays the root while "a//" becomes "a".
    if (dir.empty() || isAbsolute(dir)) return dir;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return dir;
    return dir == "." ? std::string(cwd) : std::string(cwd) + "/" + dir;
}

// Called with the state's lock held.
std::string defaultWritablePath(const std::string& name) {
    // A relative XDG_DATA_HOME is ignored; HOME comes next and /tmp last. With HOME at /home/u and
    // the name app, the result is /home/u/.local/share/app/.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && isAbsolute(xdg)) return withSlash(xdg) + name + "/";
    const char* home = std::getenv("HOME");
    std::string base = (home && *home) ? home : "/tmp";
    return withSlash(base) + ".local/share/" + name + "/";
}

std::string resolve(const std::string& path) {
    return isAbsolute(path) ? path : Files::fullPathForAsset(path);
}

std::string parentOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const char* data, size_t len) {
    while (len > 0) {
        // write may take only part of the data: if 60 of 100 bytes go out, the next round starts
        // at byte 60 with 40 left.
        ssize_t n = ::write(fd, data, len);
        if (n < 0) {
            // A signal came before anything was written, so the same piece is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        len -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename inside `dir` durable.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not reported, because the new file is already in place and only its survival of a power loss
    // is less certain.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

// --- Assets ---

void Files::setAssetRoot(const std::string& dir) {
    // Asset names are resolved against the root more than once on their way to a loader, so a
    // relative root would be applied twice.
    std::string d = absoluteFolder(dir);
    std::lock_guard<std::mutex> lock(state().mutex);
    state().assetRoot = d.empty() ? "." : d;
}

std::string Files::assetRoot() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().assetRoot;
}

std::string Files::fullPathForAsset(const std::string& name) {
    // An absolute name comes back unchanged, so resolving a name twice does no harm while the root
    // is absolute.
    if (isAbsolute(name)) return name;
    return assetRoot() + "/" + name;
}

bool Files::assetExists(const std::string& name) {
    return isFileExist(fullPathForAsset(name));
}

int Files::openRegularFile(const std::string& full) {
    // Without O_NONBLOCK a FIFO would hold the open until some writer came along.
    int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        log("cannot read %s: %s", full.c_str(), std::strerror(errno));
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        log("cannot read %s: not a regular file", full.c_str());
        ::close(fd);
        return -1;
    }
    // Reads of a regular file block as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* Files::openRegularFileStream(const std::string& full) {
    int fd = openRegularFile(full);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) ::close(fd);
    return f;
}

// --- Writable storage ---

void Files::setDataFolderName(const std::string& name) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Counts only while no writable path is fixed: once writablePath has chosen the default, a new
    // name has no effect until setWritablePath is called with an empty string.
    state().dataFolderName = name;
}

void Files::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // An empty dir brings back the default, which the next writablePath call works out.
    state().writable = dir.empty() ? std::string() : withSlash(absoluteFolder(dir));
    state().writableCreated = false;
}

std::string Files::writablePath() {
    std::string path;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().writable.empty()) state().writable = defaultWritablePath(state().dataFolderName);
        path = state().writable;
        if (state().writableCreated) return path;
    }
    // Done without the lock, so a slow disk does not hold up other threads. Two threads may both
    // get here; a folder that already exists counts as success.
    bool ok = createDirectories(path);
    if (!ok) log("cannot create the writable folder %s: %s", path.c_str(), std::strerror(errno));
    std::lock_guard<std::mutex> lock(state().mutex);
    // setWritablePath may have changed the folder in the meantime, and then this success says
    // nothing about the new one. After a failure the flag stays false and the next call tries
    // again, though the path is returned all the same.
    if (ok && state().writable == path) state().writableCreated = true;
    return path;
}

// --- Reading and writing ---

bool Files::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(resolve(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

long long Files::fileSize(const std::string& path) {
    // Failure is -1, which keeps it apart from an empty file of size 0.
    if (path.empty()) return -1;
    struct stat st;
    if (::stat(resolve(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

std::optional<std::string> Files::readFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    std::string full = resolve(path);
    int fd = openRegularFile(full);
    if (fd < 0) return std::nullopt;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    // On 32-bit processors off_t outgrows size_t: narrowed, a file past 4 GB would reserve a few
    // bytes and then be read until the string throws.
    if (static_cast<unsigned long long>(st.st_size) > bytes.max_size()) {
        log("cannot read %s: %lld bytes is more than this process can hold", full.c_str(),
            static_cast<long long>(st.st_size));
        ::close(fd);
        return std::nullopt;
    }
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            log("cannot read %s: %s", full.c_str(), std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return bytes;
}

bool Files::writeFileAtomic(const std::string& path, const std::string& bytes) {
    const std::string tmp = writeTemporary(path, bytes);
    return !tmp.empty() && commitTemporary(tmp, path);
}

std::string Files::writeTemporary(const std::string& path, const std::string& bytes) {
    if (path.empty() || path.back() == '/') {
        log("cannot write \"%s\": not a file name", path.c_str());
        return "";
    }
    const std::string dir = parentOf(path);
    if (!createDirectories(dir)) {
        log("cannot write %s: cannot create %s: %s", path.c_str(), dir.c_str(), std::strerror(errno));
        return "";
    }
    // A name no other writer in this process or another one uses at the same moment.
    static std::atomic<unsigned> counter{0};
    const std::string tmp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("cannot write %s: %s", tmp.c_str(), std::strerror(errno));
        return "";
    }
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    int err = errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        log("cannot write %s: %s", path.c_str(), std::strerror(err));
        ::unlink(tmp.c_str());
        return "";
    }
    return tmp;
}

bool Files::commitTemporary(const std::string& tmp, const std::string& path) {
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        log("cannot write %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    syncDirectory(parentOf(path));
    return true;
}

namespace {
// Cuts a file back to its last whole line, so what follows never continues a line cut short.
bool endWithWholeLine(int fd, off_t& size) {
    char last = '\n';
    if (size == 0 || (::pread(fd, &last, 1, size - 1) == 1 && last == '\n')) return true;
    char buf[4096];
    off_t end = size;
    while (end > 0) {
        const off_t start = end > off_t(sizeof buf) ? end - off_t(sizeof buf) : 0;
        const ssize_t n = ::pread(fd, buf, size_t(end - start), start);
        if (n <= 0) return false;
        for (ssize_t i = n; i-- > 0;)
            if (buf[i] == '\n') {
                size = start + i + 1;
                return ::ftruncate(fd, size) == 0;
            }
        end = start;
    }
    size = 0;
    return ::ftruncate(fd, 0) == 0;
}
}  // namespace

bool Files::appendLine(const std::string& path, const std::string& line, long long maxBytes) {
    const std::string whole = line + "\n";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        log("cannot append to %s: not a regular file", path.c_str());
        return false;
    }
    if (fd >= 0 && maxBytes > 0 && st.st_size > 0 && st.st_size + (long long)whole.size() > maxBytes) {
        // Full: the file becomes the one rotated beside it, and a new one starts.
        ::close(fd);
        const std::string rotated = path + ".1";
        if (std::rename(path.c_str(), rotated.c_str()) != 0) {
            log("cannot rotate %s: %s", path.c_str(), std::strerror(errno));
            return false;
        }
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK, 0644);
        st.st_size = 0;
    }
    if (fd < 0) {
        log("cannot append to %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    off_t size = st.st_size;
    bool ok = endWithWholeLine(fd, size) && writeAll(fd, whole.data(), whole.size());
    if (!ok) {
        const int err = errno;
        // A line written in part (a full disk) is taken back whole.
        if (::ftruncate(fd, size) != 0) log("cannot cut %s back to its last whole line", path.c_str());
        log("cannot append to %s: %s", path.c_str(), std::strerror(err));
    }
    ::close(fd);
    return ok;
}

bool Files::createDirectories(const std::string& path) {
    if (path.empty()) return false;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // Create each missing component from the top down.
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Starting at pos + 1 skips a leading slash: "/a/b" gives "/a" first, then the whole
        // "/a/b" when no further slash is found and the loop ends.
        pos = path.find('/', pos + 1);
        std::string part = path.substr(0, pos);
        if (part.empty()) continue;
        // EEXIST is accepted, since parents often exist and another thread may create one at the
        // same moment.
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    // EEXIST also comes back when a plain file has the name, so the final check makes sure that a
    // folder is there.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::removeFile(const std::string& path) {
    if (path.empty()) return false;
    // A file that is already gone counts as removed, so callers need not check for it first.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
    log("cannot remove %s: %s", path.c_str(), std::strerror(errno));
    return false;
}

Files::FolderLock Files::lockWritableFolder() {
    static int held = -1;
    if (held >= 0) return FolderLock::Taken;
    const std::string path = writablePath() + kLockFileName;
    // Opening an existing file changes nothing in the folder, so a copy that is refused leaves
    // it as it found it.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("cannot lock the data folder (%s): %s", path.c_str(), std::strerror(errno));
        return FolderLock::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return FolderLock::Busy;
        log("cannot lock the data folder (%s): %s", path.c_str(), std::strerror(err));
        return FolderLock::Failed;
    }
    // Held until the process ends; the kernel lets go of it however the process ends.
    held = fd;
    return FolderLock::Taken;
}

namespace {
// "<name>.tmp-<pid>-<n>" or "<name>.part-<pid>-<n>": the pid of its writer, else 0.
long temporaryWriter(const std::string& name) {
    for (const char* marker : {".tmp-", ".part-"}) {
        const size_t at = name.rfind(marker);
        if (at == std::string::npos || at == 0) continue;
        const char* p = name.c_str() + at + std::strlen(marker);
        char* end = nullptr;
        const long pid = std::strtol(p, &end, 10);
        if (end == p || *end != '-' || pid <= 0 || !std::isdigit(static_cast<unsigned char>(end[1]))) continue;
        const char* n = end + 1;
        while (std::isdigit(static_cast<unsigned char>(*n))) ++n;
        if (*n == '\0') return pid;
    }
    return 0;
}
}  // namespace

// A 32-bit build without large-file readdir stops at the first entry whose inode number or
// directory offset needs 64 bits (EOVERFLOW), which on ext4 is nearly every one.
static_assert(sizeof(off_t) == 8, "build with _FILE_OFFSET_BITS=64");

int Files::removeStaleTemporaries(const std::string& dir, const std::string& prefix) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    int removed = 0;
    for (;;) {
        // readdir leaves errno alone at the end of the folder; cleared before each call, so that
        // what kill or lstat left for a skipped entry is not taken for a failed listing.
        errno = 0;
        struct dirent* e = ::readdir(d);
        if (!e) break;
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const long pid = temporaryWriter(name);
        if (pid == 0) continue;
        // Another running instance may be in the middle of this very write.
        if (pid != long(::getpid()) && !(::kill(pid_t(pid), 0) != 0 && errno == ESRCH)) continue;
        struct stat st;
        if (::lstat((folder + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (removeFile(folder + name)) ++removed;
    }
    if (errno != 0) log("cannot list %s: %s", dir.c_str(), std::strerror(errno));
    ::closedir(d);
    if (removed > 0) log("removed %d unfinished file(s) of earlier runs in %s", removed, folder.c_str());
    return removed;
}

// --- Missing assets ---

void Files::setStrictAssets(bool strict) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().strict = strict;
}

bool Files::strictAssets() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().strict;
}

void Files::reportMissingAsset(const std::string& kind, const std::string& name) {
    log("missing %s: %s", kind.c_str(), name.c_str());
    std::lock_guard<std::mutex> lock(state().mutex);
    // The log line above is written in either mode; only strict mode records the asset for
    // missingAssets.
    if (!state().strict) return;
    std::string entry = kind + ": " + name;
    for (const std::string& m : state().missing)
        if (m == entry) return;
    state().missing.push_back(std::move(entry));
}

std::vector<std::string> Files::missingAssets() {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Returns a copy made under the lock, so the caller can go through it while other threads
    // report more.
    return state().missing;
}

void Files::clearMissingAssets() {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().missing.clear();
}

}  // namespace eng
