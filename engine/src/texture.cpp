#include "eng/texture.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "eng/director.h"
#include "eng/files.h"
#include "eng/image.h"
#include "eng/renderer.h"

namespace eng {

// --- Decoding on worker threads ---

// One image to decode. Workers see only this (a path in, an image out), never a Texture.
struct PendingPixels {
    std::string fullPath;
    std::optional<Image> image;  // as stored
    ImageLayout layout;
    bool done = false;  // guarded by the pool's mutex
    // A picture in segments: decoded by as many workers at once, done when all its segments are.
    std::unique_ptr<SegmentedDecode> split;
    size_t segmentsLeft = 0;  // guarded by the pool's mutex
};

namespace {

class DecodePool {
public:
    // Never destroyed: workers may still sleep on it while the process exits.
    static DecodePool& get() {
        static DecodePool* pool = new DecodePool;
        return *pool;
    }

    void submit(std::shared_ptr<PendingPixels> job) {
        startWorkers();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back({std::move(job), kWhole});
        }
        wake_.notify_one();
    }

    // Waits until `job` is decoded. Its work that nobody has started yet (the picture, or its
    // segments still queued) is done here and now, so a waiting main thread works instead of
    // idling.
    void wait(const std::shared_ptr<PendingPixels>& job) {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!job->done) {
            auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Task& t) { return t.job == job; });
            if (it == queue_.end()) {
                finished_.wait(lock);
                continue;
            }
            Task task = std::move(*it);
            queue_.erase(it);
            lock.unlock();
            run(task);
            lock.lock();
        }
    }

    bool isDone(const PendingPixels& job) {
        std::lock_guard<std::mutex> lock(mutex_);
        return job.done;
    }

    // Does the next queued piece of work on the calling thread; false when none is queued.
    bool helpOne() {
        std::optional<Task> task = take(false);
        if (!task) return false;
        run(*task);
        return true;
    }

private:
    static constexpr size_t kWhole = size_t(-1);
    struct Task {
        std::shared_ptr<PendingPixels> job;
        size_t segment;  // kWhole: the whole picture
    };

    void startWorkers() {
        std::call_once(started_, [this] {
            unsigned cores = std::max(2u, std::thread::hardware_concurrency());
            unsigned n = std::min(7u, cores - 1);
            try {
                for (unsigned i = 0; i < n; ++i) std::thread([this] { work(); }).detach();
            } catch (const std::exception&) {
                // No threads to be had (a page without them): whoever waits decodes.
            }
        });
    }

    std::optional<Task> take(bool block) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (block) wake_.wait(lock, [&] { return !queue_.empty(); });
        if (queue_.empty()) return std::nullopt;
        Task task = std::move(queue_.front());
        queue_.pop_front();
        return task;
    }

    void run(const Task& task) {
        PendingPixels& job = *task.job;
        if (task.segment != kWhole) {
            runSegment(task.job, task.segment);
            return;
        }
        if (auto split = SegmentedDecode::open(job.fullPath)) {
            // Its segments go to the front of the queue, so the picture is whole as soon as it
            // can be; this thread takes the first.
            const size_t n = split->segments();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                job.split = std::move(split);
                job.segmentsLeft = n;
                for (size_t i = n - 1; i >= 1; --i) queue_.push_front({task.job, i});
            }
            wake_.notify_all();
            finished_.notify_all();  // a thread waiting for this picture can take a segment
            runSegment(task.job, 0);
            return;
        }
        ImageLayout layout;
        std::optional<Image> image = loadStoredImageFile(job.fullPath, layout);
        publish(job, std::move(image), std::move(layout));
    }

    void runSegment(const std::shared_ptr<PendingPixels>& job, size_t segment) {
        job->split->decodeSegment(segment);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (--job->segmentsLeft > 0) return;
        }
        // The last one joins them; a fault in any sends the file to the whole-file decoder.
        ImageLayout layout;
        std::optional<Image> image = job->split->finishOrDecodeWhole(layout);
        publish(*job, std::move(image), std::move(layout));
    }

    void publish(PendingPixels& job, std::optional<Image> image, ImageLayout layout) {
        std::unique_ptr<SegmentedDecode> split;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job.image = std::move(image);
            job.layout = std::move(layout);
            split = std::move(job.split);
            job.done = true;
        }
        finished_.notify_all();
    }

    void work() {
        for (;;) run(*take(true));
    }

    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::deque<Task> queue_;
    std::once_flag started_;
};

}  // namespace

// --- Texture ---

Texture* Texture::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
    auto* t = new Texture();
    t->width_ = t->storedWidth_ = width;
    t->height_ = t->storedHeight_ = height;
    t->pixels_ = std::move(rgba);
    t->autorelease();
    return t;
}

Texture* Texture::createRenderTarget(int width, int height) {
    auto* t = new Texture();
    t->width_ = t->storedWidth_ = width;
    t->height_ = t->storedHeight_ = height;
    t->renderTarget_ = true;
    t->autorelease();
    return t;
}

Texture::~Texture() {
    if (backendOwner) backendOwner->releaseTexture(this);
}

const std::vector<uint8_t>& Texture::pixels() const {
    if (pending_) finishPending();
    if (!pieces_.empty() && !pixels_.empty()) expand();
    return pixels_;
}

const std::vector<uint8_t>& Texture::storedPixels() const {
    if (pending_) finishPending();
    return pixels_;
}

const std::vector<ImagePiece>& Texture::pieces() const {
    if (pending_) finishPending();
    return pieces_;
}

bool Texture::takeStored(Image& image, ImageLayout& layout) const {
    const int w = layout.trimmed() ? layout.width : image.width, h = layout.trimmed() ? layout.height : image.height;
    if (w != width_ || h != height_ || image.width != storedWidth_ || image.height != storedHeight_) return false;
    pixels_ = std::move(image.rgba);
    pieces_ = std::move(layout.pieces);
    return true;
}

void Texture::expand() const {
    Image stored{storedWidth_, storedHeight_, std::move(pixels_)};
    ImageLayout layout{width_, height_, std::move(pieces_)};
    pixels_ = expandImage(stored, layout).rgba;
    pieces_.clear();
    storedWidth_ = width_;
    storedHeight_ = height_;
    // The backend's copy is of the pieces' picture: it is made again at the whole size.
    if (backendOwner) backendOwner->releaseTexture(const_cast<Texture*>(this));
}

void Texture::finishPending() const {
    std::shared_ptr<PendingPixels> job = std::move(pending_);
    pending_.reset();
    DecodePool::get().wait(job);
    if (!job->image || !takeStored(*job->image, job->layout)) {
        // The header promised a picture the data did not hold: the texture stays empty.
        if (job->image) log("image: %s changed size while it was read", job->fullPath.c_str());
        broken_ = true;
        Files::reportMissingAsset("image", path_);
    }
}

void Texture::updatePixels(std::vector<uint8_t> rgba) {
    if (pending_) finishPending();
    if (!pieces_.empty()) {
        pieces_.clear();
        storedWidth_ = width_;
        storedHeight_ = height_;
        if (backendOwner) backendOwner->releaseTexture(this);
    }
    pixels_ = std::move(rgba);
    ownPixels_ = true;
    backendDirty = true;
}

void Texture::setKeepsPixels(bool keep) {
    keepPixels_ = keep;
    // Kept pixels are read as the whole picture, so a trimmed one is expanded now, once.
    if (keep && !renderTarget_ && pixels().empty() && restorePixels()) pixels();
}

void Texture::uploaded() {
    if (keepPixels_ || ownPixels_ || path_.empty() || pending_) return;
    std::vector<uint8_t>().swap(pixels_);
}

bool Texture::restorePixels() {
    if (pending_) finishPending();
    if (!pixels_.empty()) return true;
    if (path_.empty() || renderTarget_ || broken_) return false;
    ImageLayout layout;
    auto image = loadStoredImageFile(Files::fullPathForAsset(path_), layout);
    // A texture once expanded (its pixels read) stays whole.
    if (image && layout.trimmed() && pieces_.empty()) {
        *image = expandImage(*image, layout);
        layout = ImageLayout();
    }
    if (!image || !takeStored(*image, layout)) {
        log("image: %s could not be read again", path_.c_str());
        broken_ = true;
        return false;
    }
    backendDirty = true;
    return true;
}

void prepareForDrawing(Texture* texture) {
    if (!texture || texture->isDecoding()) return;
    Renderer* r = Director::get().getRenderer();
    if (r && r->backend()) r->backend()->prepare(texture);
}

// --- Cache ---

TextureCache& TextureCache::get() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::startDecoding(const std::string& path) {
    std::string full = Files::fullPathForAsset(path);
    int w = 0, h = 0, storedW = 0, storedH = 0;
    if (!parallel_ || !readImageHeader(full, w, h, &storedW, &storedH)) return nullptr;
    auto* t = new Texture();
    t->width_ = w;
    t->height_ = h;
    t->storedWidth_ = storedW;
    t->storedHeight_ = storedH;
    t->pending_ = std::make_shared<PendingPixels>();
    t->pending_->fullPath = full;
    t->autorelease();
    t->setPath(path);
    DecodePool::get().submit(t->pending_);
    cache_[path] = t;
    return t;
}

Texture* TextureCache::addImage(const std::string& path, CpuPixels cpu) {
    Texture* t = find(path);
    if (t) {
        // A prefetched picture now belongs to a screen being built: its frame waits for it.
        auto it = std::find_if(prefetched_.begin(), prefetched_.end(),
                               [t](const RefPtr<Texture>& p) { return p.get() == t; });
        if (it != prefetched_.end()) {
            pending_.push_back(std::move(*it));
            prefetched_.erase(it);
        }
    } else if ((t = startDecoding(path))) {
        pending_.emplace_back(t);
    } else {
        ImageLayout layout;
        auto image = loadStoredImageFile(Files::fullPathForAsset(path), layout);
        if (!image) {
            Files::reportMissingAsset("image", path);
            return nullptr;
        }
        t = Texture::createWithPixels(image->width, image->height, std::move(image->rgba));
        if (layout.trimmed()) {
            t->width_ = layout.width;
            t->height_ = layout.height;
            t->pieces_ = std::move(layout.pieces);
        }
        t->setPath(path);
        cache_[path] = t;
        prepareForDrawing(t);
    }
    if (cpu == CpuPixels::Keep) t->setKeepsPixels(true);
    return t;
}

Texture* TextureCache::prefetchImage(const std::string& path) {
    if (Texture* t = find(path)) return t;
    if (Texture* t = startDecoding(path)) {
        prefetched_.emplace_back(t);
        return t;
    }
    return addImage(path);
}

void TextureCache::finishOne(Texture* t) {
    if (t->pending_) t->finishPending();
    prepareForDrawing(t);
}

void TextureCache::finishLoading() {
    if (pending_.empty()) return;
    std::vector<RefPtr<Texture>> batch;
    batch.swap(pending_);
    // Take the pictures in the order they were asked for, uploading (and so freeing) each as
    // soon as it is there; while one is still being decoded, decode a queued one meanwhile.
    DecodePool& pool = DecodePool::get();
    for (auto& t : batch) {
        while (t->pending_ && !pool.isDone(*t->pending_) && pool.helpOne()) {
        }
        finishOne(t.get());
    }
#if defined(__GLIBC__)
    // The decoded copies were freed into the workers' heaps; hand those pages back, or the
    // process would keep a second copy of every picture it has uploaded.
    malloc_trim(0);
#endif
}

size_t TextureCache::takeReady(std::vector<RefPtr<Texture>>& list, size_t budget, size_t& bytes) {
    DecodePool& pool = DecodePool::get();
    size_t taken = 0;
    std::vector<RefPtr<Texture>> still;
    for (auto& t : list) {
        // A texture that something drew meanwhile was finished and uploaded by that draw.
        if (!t->pending_ && t->backendOwner && !t->backendDirty) continue;
        const bool ready = !t->pending_ || pool.isDone(*t->pending_);
        if (ready && (bytes == 0 || bytes + t->pixelBytes() <= budget)) {
            bytes += t->pixelBytes();
            ++taken;
            finishOne(t.get());
        } else {
            still.push_back(std::move(t));
        }
    }
    list.swap(still);
    return taken;
}

size_t TextureCache::uploadReady(size_t byteBudget) {
    if (pending_.empty() && prefetched_.empty()) return 0;
    size_t bytes = 0;
    size_t taken = takeReady(pending_, byteBudget, bytes);
    taken += takeReady(prefetched_, byteBudget, bytes);
#if defined(__GLIBC__)
    if (taken && pending_.empty() && prefetched_.empty()) malloc_trim(0);
#endif
    return taken;
}

Texture* TextureCache::find(const std::string& path) const {
    auto it = cache_.find(path);
    return it == cache_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& path) {
    cache_.erase(path);
}
void TextureCache::removeAll() {
    prefetched_.clear();
    cache_.clear();
}

size_t TextureCache::removeUnusedTextures() {
    // A picture still decoding or waiting for its upload is held by the lists of the cache too:
    // one that nothing else holds (a prefetch no screen took up, a picture of a screen that went
    // before it was drawn) goes like any other unused picture.
    std::unordered_map<const Texture*, int> ownHolds;
    for (const auto* list : {&pending_, &prefetched_})
        for (const RefPtr<Texture>& t : *list) ++ownHolds[t.get()];
    for (auto it = ownHolds.begin(); it != ownHolds.end();)
        it = it->first->referenceCount() == 1 + it->second ? std::next(it) : ownHolds.erase(it);
    auto unused = [&](const RefPtr<Texture>& t) { return ownHolds.count(t.get()) > 0; };
    for (auto* list : {&pending_, &prefetched_})
        list->erase(std::remove_if(list->begin(), list->end(), unused), list->end());
    size_t removed = 0;
    for (auto it = cache_.begin(); it != cache_.end();) {
        // The cache's own hold is the only one: no node, frame or screen uses it.
        if (it->second->referenceCount() == 1) {
            it = cache_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
#if defined(__GLIBC__)
    // Freed pictures leave holes in the heap that the next screen's, of other sizes, do not
    // fill; give their pages back so a tour of screens does not grow.
    if (removed) malloc_trim(0);
#endif
    return removed;
}

std::vector<std::string> TextureCache::paths() const {
    std::vector<std::string> out;
    out.reserve(cache_.size());
    for (const auto& [path, t] : cache_) out.push_back(path);
    return out;
}

size_t TextureCache::pixelBytes() const {
    size_t n = 0;
    for (const auto& [path, t] : cache_) n += t->pixelBytes();
    return n;
}

}  // namespace eng
