// The file system as the app sees it: a read-only asset folder, one writable folder for
// everything the app saves, and crash-safe whole-file writes.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class Files {
public:
    // --- Assets ---

    /// Folder the assets are read from (no trailing slash needed).
    static void setAssetRoot(const std::string& dir);
    static std::string assetRoot();
    /// An absolute path as is; otherwise the asset root + "/" + name.
    static std::string fullPathForAsset(const std::string& name);
    /// True if the asset is a regular file.
    static bool assetExists(const std::string& name);

    // --- Writable storage ---

    /// The name of the app's folder in the user's data folder, used by the default writable
    /// path; set by the app at start-up ("app" until then).
    static void setDataFolderName(const std::string& name);
    /// Overrides the writable folder (a relative one is fixed to the working folder now); an
    /// empty string goes back to the default ($XDG_DATA_HOME/NAME/, else ~/.local/share/NAME/).
    static void setWritablePath(const std::string& dir);
    /// The writable folder, always ending with "/"; created with its parents on first use.
    static std::string writablePath();

    // --- Reading and writing (a relative path names an asset) ---

    /// True if the path (absolute, or an asset name) is a regular file.
    static bool isFileExist(const std::string& path);
    /// Size in bytes, or -1 if there is no such file.
    static long long fileSize(const std::string& path);
    /// A descriptor for reading a regular file (full path), or -1, logged; never waits on a
    /// FIFO or a device.
    static int openRegularFile(const std::string& fullPath);
    /// The same as a stdio stream ("rb"), or nullptr.
    static std::FILE* openRegularFileStream(const std::string& fullPath);
    /// The whole file, or nullopt (logged) when it cannot be read.
    static std::optional<std::string> readFile(const std::string& path);
    /// Replaces `path` with `bytes` so that a crash leaves either the old or the new file:
    /// a temporary file in the same folder is written and synced, renamed over the old one,
    /// and the folder is synced. Missing parent folders are created. The path is used as
    /// given (build it from writablePath()).
    static bool writeFileAtomic(const std::string& path, const std::string& bytes);
    /// The file in the writable folder whose lock marks the folder as in use.
    static constexpr const char* kLockFileName = ".lock";
    enum class FolderLock { Taken, Busy, Failed };
    /// Takes the writable folder for this process alone, until it ends (an advisory lock on
    /// kLockFileName). Busy when another process holds it; Failed when no lock can be had.
    static FolderLock lockWritableFolder();
    /// Appends `line` and a newline to a log file, whole or not at all: a line written in part (a
    /// full disk) is cut away again, as is one left cut short by an earlier crash. A file that
    /// would grow past maxBytes (0: no limit) is first renamed to path + ".1", replacing the
    /// one rotated there before, and a new one begun.
    static bool appendLine(const std::string& path, const std::string& line, long long maxBytes);
    /// The two halves of writeFileAtomic, for a writer whose slow part runs on another thread:
    /// the synced temporary beside `path` (its name, or "" on failure, logged), and its rename
    /// over `path` with the folder synced (false on failure, logged, the temporary removed).
    static std::string writeTemporary(const std::string& path, const std::string& bytes);
    static bool commitTemporary(const std::string& tmp, const std::string& path);
    /// Creates the folder and its parents; true if it exists afterwards.
    static bool createDirectories(const std::string& path);
    /// Removes a file; true if it is gone afterwards.
    static bool removeFile(const std::string& path);
    /// Removes the temporaries of our writes in `dir` whose writer no longer runs: names that
    /// start with `prefix` and end in ".tmp-<pid>-<n>" (whole-file writes) or ".part-<pid>-<n>"
    /// (downloads). This process counts as gone too, so call it before this process writes
    /// there, or with a prefix only the caller writes under. Returns how many were removed.
    static int removeStaleTemporaries(const std::string& dir, const std::string& prefix = "");

    // --- Missing assets ---

    /// In strict mode every missing asset is remembered, so the runner can fail at the end.
    static void setStrictAssets(bool strict);
    static bool strictAssets();
    /// Logs "missing KIND: NAME" (kind is "image", "sound" or "font"); remembered if strict.
    static void reportMissingAsset(const std::string& kind, const std::string& name);
    /// The missing assets reported in strict mode, as "KIND: NAME", each once, in order.
    static std::vector<std::string> missingAssets();
    static void clearMissingAssets();
};

}  // namespace eng
