/*
 * Fetches files over HTTP, one detached thread per task, and reports results on the main thread.
 * createDownloadFileTask checks its arguments, notes the current generation and starts a worker;
 * download streams the body into a temporary file and renames it into place; deliver posts the
 * outcome, which is dropped if the owner is gone or the generation has moved on. Workers hold
 * Shared through a shared_ptr, so a Downloader can be destroyed without waiting for them.
 */
#include "eng/downloader.h"

#ifdef __EMSCRIPTEN__
// The browser's transfers report an HTTP failure under curl's number for it.
constexpr int CURLE_HTTP_RETURNED_ERROR = 22;
#else
#include <curl/curl.h>
#endif
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "eng/base.h"
#include "eng/files.h"
#include "eng/main_queue.h"
#include "net_transfer.h"

namespace eng {

// What a Downloader shares with its workers. `owner` is touched only on the main thread;
// a worker sees cancellation through `generation`, which cancelAll and the destructor bump.
struct Downloader::Shared {
    Downloader* owner = nullptr;
    std::atomic<unsigned> generation{0};
    std::atomic<int> running{0};
    std::mutex idleMutex;
    std::vector<std::function<void()>> whenIdle;

    // A worker's last step: the last one out hands the idle call-backs to the main thread.
    void workerEnded() {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> lock(idleMutex);
            // fetch_sub returns the count before the subtraction, so 1 means no worker is left.
            // The call-backs are taken under the lock but posted after it is released.
            if (running.fetch_sub(1) == 1) due.swap(whenIdle);
        }
        for (auto& fn : due) runOnMainThread(std::move(fn));
    }
};

namespace {
// What `internal` holds depends on `code`: an errno for file errors, the HTTP status for status
// errors, curl's number for network and size errors. A cancelled transfer leaves both at 0.
struct Outcome {
    bool ok = false;
    int code = 0;
    int internal = 0;
    std::string error;
};

std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Runs on the worker. The file appears under storagePath only after a complete, flushed transfer;
// until then an older file there stays untouched.
Outcome download(const DownloadTask& task, const TransferLimits& limits,
                 const std::function<bool()>& cancelled) {
    Outcome out;
    const std::string folder = folderOf(task.storagePath);
    if (!Files::createDirectories(folder)) {
        out.code = kDownloadErrorFile;
        out.internal = errno;
        out.error = "cannot create " + folder + ": " + std::strerror(errno);
        return out;
    }
    // A temporary of its own: two transfers into one file must never write into each other.
    static std::atomic<unsigned> serial{0};
    // It lies beside the target, so the rename stays within one folder. For pid 812 the name is
    // like a.zip.part-812-0; Files::removeStaleTemporaries reads the pid from this form, so change
    // both together.
    const std::string part =
        task.storagePath + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
    FILE* file = std::fopen(part.c_str(), "wbxe");
    if (!file) {
        out.code = kDownloadErrorFile;
        out.internal = errno;
        out.error = "cannot write " + part + ": " + std::strerror(errno);
        return out;
    }
    int writeErrno = 0;
    net::TransferRequest request;
    request.url = task.requestURL;
    request.limits = limits;
    request.failOnHttpError = true;
    request.cancelled = cancelled;
    // errno is saved at the failing write, because later calls may change it before the SinkFailed
    // case reports it.
    request.sink = [&](const char* data, size_t len) {
        if (std::fwrite(data, 1, len, file) == len) return true;
        writeErrno = errno;
        return false;
    };
    net::TransferResult r = net::perform(request);

    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    bool flushed = std::fflush(file) == 0 && ::fsync(fileno(file)) == 0;
    if (!flushed && !writeErrno) writeErrno = errno;
    std::fclose(file);

    switch (r.outcome) {
        case net::TransferResult::Ok:
            if (!flushed) {
                out.code = kDownloadErrorFile;
                out.internal = writeErrno;
                out.error = "cannot write " + part + ": " + std::strerror(writeErrno);
            } else if (std::rename(part.c_str(), task.storagePath.c_str()) != 0) {
                out.code = kDownloadErrorFile;
                out.internal = errno;
                out.error = "cannot move the download to " + task.storagePath + ": " + std::strerror(errno);
            } else {
                out.ok = true;
                return out;
            }
            break;
        case net::TransferResult::Cancelled:
            out.error = r.error;
            break;
        case net::TransferResult::TooLarge:
            out.code = kDownloadErrorTooLarge;
            out.internal = r.curlCode;
            out.error = r.error;
            break;
        case net::TransferResult::SinkFailed:
            out.code = kDownloadErrorFile;
            out.internal = writeErrno;
            out.error = "cannot write " + part + ": " + std::strerror(writeErrno);
            break;
        case net::TransferResult::NetworkError:
            // curl's number says only that the server answered with an error, so the status is
            // passed on instead: a 404 gives internal 404.
            if (r.curlCode == CURLE_HTTP_RETURNED_ERROR && r.httpStatus >= 400) {
                out.code = kDownloadErrorHttpStatus;
                out.internal = static_cast<int>(r.httpStatus);
                out.error = "HTTP status " + std::to_string(r.httpStatus);
            } else {
                out.code = kDownloadErrorNetwork;
                out.internal = r.curlCode;
                out.error = r.error;
            }
            break;
    }
    // Failures after the open end here, a failed rename included.
    std::remove(part.c_str());
    return out;
}
}  // namespace

Downloader::Downloader() : shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

Downloader::~Downloader() {
    shared_->owner = nullptr;
    shared_->generation.fetch_add(1);
}

// Returns at once. Cancelled workers still count as running until they end, and a transfer that
// had already completed may still put its file in place, without a call-back.
void Downloader::cancelAll() {
    shared_->generation.fetch_add(1);
}

int Downloader::runningTasks() const {
    return shared_->running.load();
}

void Downloader::whenIdle(std::function<void()> fn) {
    {
        // The check and the push must be one step: if the last worker ended between them, the
        // call-back would sit in the list with nobody to post it.
        std::lock_guard<std::mutex> lock(shared_->idleMutex);
        if (shared_->running.load() > 0) {
            shared_->whenIdle.push_back(std::move(fn));
            return;
        }
    }
    runOnMainThread(std::move(fn));
}

void Downloader::setLimits(const TransferLimits& limits) {
    limits_ = limits;
}

const TransferLimits& Downloader::limits() const {
    return limits_;
}

int Downloader::createDownloadFileTask(const std::string& url, const std::string& storagePath,
                                       const std::string& identifier) {
    initNetwork();
    DownloadTask task;
    task.id = nextId_++;
    task.identifier = identifier;
    task.requestURL = url;
    task.storagePath = storagePath;
    // If this notes 3, a cancelAll makes the counter 4 and the task stays cancelled, while the
    // next task notes 4 and runs. No flag has to be reset.
    const unsigned generation = shared_->generation.load();
    std::shared_ptr<Shared> shared = shared_;

    // Every result, a refusal too, reaches the owner later on the main thread, unless the
    // owner is gone or has cancelled by then.
    auto deliver = [](std::shared_ptr<Shared> shared, unsigned generation, DownloadTask task, Outcome out) {
        runOnMainThread([shared, generation, task = std::move(task), out = std::move(out)] {
            Shared& s = *shared;
            // Checked again here, since a cancel can come while the result is queued.
            if (!s.owner || s.generation.load() != generation) return;
            // Call copies: a call-back may destroy its own downloader (a slot taking a new one).
            if (out.ok) {
                if (auto success = s.owner->onFileTaskSuccess) success(task);
            } else {
                log("download %s failed: %s", task.requestURL.c_str(), out.error.c_str());
                if (auto error = s.owner->onTaskError) error(task, out.code, out.internal, out.error);
            }
        });
    };
    auto refuse = [&](const std::string& why) {
        Outcome out;
        out.code = kDownloadErrorInvalidParams;
        out.error = why;
        deliver(shared, generation, task, out);
    };
    if (!isHttpUrl(url)) {
        refuse("only http and https addresses are downloaded");
        return task.id;
    }
    if (storagePath.empty() || storagePath.back() == '/') {
        refuse("no file name to store into");
        return task.id;
    }

    // A copy, so a later setLimits changes only tasks created after it.
    const TransferLimits limits = limits_;
    net::WorkerToken token;
    // Raised before the thread exists, so a quick worker cannot lower the count first.
    shared_->running.fetch_add(1);
    try {
        std::thread([shared, generation, task, limits, deliver, token = std::move(token)]() mutable {
            auto cancelled = [&shared, generation] { return shared->generation.load() != generation; };
            Outcome out = download(task, limits, cancelled);
            // Posted before workerEnded, so the result is queued ahead of the idle call-backs.
            if (!cancelled()) deliver(shared, generation, std::move(task), std::move(out));
            shared->workerEnded();
            // The token ends with this thread.
            (void)token;
        }).detach();
    } catch (const std::exception& e) {
        // No worker will run to lower the count, so it is done here.
        shared_->workerEnded();
        refuse(std::string("cannot start a worker: ") + e.what());
    }
    return task.id;
}

}  // namespace eng
