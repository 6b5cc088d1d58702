// File downloads on worker threads, each into a temporary of its own ("<dest>.part-<pid>-<n>")
// renamed into place only when complete, so the last download to complete wins whole. Results come back on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "eng/net.h"

namespace eng {

struct DownloadTask {
    int id = 0;
    std::string identifier;
    std::string requestURL;
    std::string storagePath;
};

/// The errorCode handed to onTaskError; errorCodeInternal then holds the detail named here.
enum DownloadError {
    kDownloadErrorInvalidParams = 1,  // not an http/https address, or no file name
    kDownloadErrorNetwork = 2,        // the transfer failed: the curl error code
    kDownloadErrorHttpStatus = 3,     // the server answered 400 or more: the HTTP status
    kDownloadErrorTooLarge = 4,       // larger than the limit: the curl error code
    kDownloadErrorFile = 5,           // the destination cannot be written: errno
};

// One download slot: tasks of one owner, with its call-backs. Destroying it cancels its
// transfers; no call-back of it runs afterwards.
class Downloader {
public:
    Downloader();
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    /// Starts downloading `url` into `storagePath` (its folder is created); returns the
    /// task id. An existing file there is replaced only by a complete download.
    int createDownloadFileTask(const std::string& url, const std::string& storagePath,
                               const std::string& identifier = "");
    /// Stops every running task of this downloader; cancelled tasks report nothing.
    void cancelAll();

    /// Tasks whose worker has not ended yet, cancelled ones too (a cancelled worker ends soon,
    /// but not at once): an owner that bounds its threads waits for this to reach 0.
    int runningTasks() const;
    /// Calls fn on the main thread once no worker of this downloader runs (at the next drain
    /// if none runs now). It runs even if the downloader is cancelled or destroyed meanwhile.
    void whenIdle(std::function<void()> fn);
    /// Limits for tasks created from now on.
    void setLimits(const TransferLimits& limits);
    const TransferLimits& limits() const;

    /// Called on the main thread when a task fails (see DownloadError).
    std::function<void(const DownloadTask& task, int errorCode, int errorCodeInternal,
                       const std::string& errorStr)>
        onTaskError;
    /// Called on the main thread when a task's file is complete at its storagePath.
    std::function<void(const DownloadTask& task)> onFileTaskSuccess;

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
    TransferLimits limits_;
    int nextId_ = 1;
};

}  // namespace eng
