/*
 * Scrolls a row or column of cells while keeping cell nodes only for the visible stretch.
 * reloadData asks the source for the sizes and turns them into running start positions, from which
 * the scroll range, each cell's place and the touched cell are worked out. Touches, flings and
 * animations all move the container through applyOffset, which then refreshes the cells and tells
 * the delegate. Cells that leave the view wait in a queue, where the source can take them back
 * with dequeueCell. No layout exists until reloadData has run, and create doesn't call it.
 */
#include "eng/table_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "eng/input.h"
#include "eng/renderer.h"

namespace eng {

namespace {

constexpr float kScrollThreshold = 10;  // points a finger moves before the view scrolls
constexpr float kAnimatedOffsetTime = 0.15f;
constexpr float kDecelerationPerFrame = 0.95f;  // velocity kept per 1/60 s after a fling
constexpr float kStopSpeed = 0.5f;              // points per 1/60 s

// One hidden ancestor is enough to make the node count as hidden.
bool shownInTree(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

}  // namespace

TableView* TableView::create(TableViewDataSource* source, Size viewSize) {
    auto* t = make<TableView>();
    t->source_ = source;
    t->setViewSize(viewSize);
    return t;
}

TableView::TableView() {
    // The position is the view's lower-left corner.
    ignoreAnchor_ = true;
    container_ = Node::create();
    addChild(container_);
    ensureListener();
}

TableView::~TableView() = default;

// The layout isn't recomputed here; containerSize_ follows at the next reloadData.
void TableView::setViewSize(Size s) {
    viewSize_ = s;
    contentSize_ = s;
}

void TableView::setDirection(Direction d) {
    if (d == direction_) return;
    direction_ = d;
    // Lets reloadData choose a starting offset again, since the old one was meant for another
    // layout.
    offsetPlaced_ = false;
    if (source_) reloadData();
}

void TableView::setVerticalFillOrder(VerticalFillOrder o) {
    if (o == fillOrder_) return;
    fillOrder_ = o;
    offsetPlaced_ = false;
    if (source_) reloadData();
}

void TableView::ensureListener() {
    // Removing a node with cleanup drops its listeners; a table added again needs its own back.
    for (auto& l : eventListeners())
        if (l->type == EventListener::Type::TouchOneByOne) return;
    auto* listener = EventListenerTouchOneByOne::create();
    // Touches pass on to others until the finger has moved far enough to be scrolling.
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    addEventListener(listener);
}

void TableView::onEnter() {
    ensureListener();
    Node::onEnter();
    scheduleUpdate();
}

void TableView::onExit() {
    // The end of a touch may not arrive once the table has left; a touchId_ still set would make
    // onTouchBegan refuse every later touch.
    touchId_ = -1;
    dragging_ = moved_ = false;
    decelerating_ = animating_ = false;
    Node::onExit();
}

// --- Layout ---

void TableView::computeOffsets() {
    ssize_t n = source_ ? std::max<ssize_t>(0, source_->numberOfCellsInTableView(this)) : 0;
    sizes_.assign(size_t(n), Size());
    // One entry more than there are cells: sizes 40, 60 and 50 give 0, 40, 100, 150, so cell i
    // spans starts_[i] to starts_[i + 1] and the last entry is the total.
    starts_.assign(size_t(n) + 1, 0.0f);
    for (ssize_t i = 0; i < n; ++i) {
        Size s = source_->tableCellSizeForIndex(this, i);
        sizes_[i] = s;
        // A negative size counts as zero, which keeps starts_ in ascending order for the binary
        // searches.
        starts_[i + 1] = starts_[i] + std::max(0.0f, horizontal() ? s.width : s.height);
    }
    float total = starts_.back();
    containerSize_ = horizontal() ? Size(total, viewSize_.height) : Size(viewSize_.width, total);
    container_->setContentSize(containerSize_);
}

Vec2 TableView::minContainerOffset() const {
    if (horizontal()) return {std::min(0.0f, viewSize_.width - containerSize_.width), 0};
    // A view 100 high over 150 of cells gives -50, the offset at which the container's top meets
    // the view's top.
    float y = viewSize_.height - containerSize_.height;
    // Too few cells to fill the view: top-down tables keep them at the top, bottom-up at the bottom.
    if (y > 0 && fillOrder_ == VerticalFillOrder::BOTTOM_UP) y = 0;
    return {0, y};
}

// Never below the minimum, as std::clamp requires. For a short top-down table, say 60 of cells in
// a view of 100, both limits are 40, so the cells rest at the top.
Vec2 TableView::maxContainerOffset() const {
    if (horizontal()) return {0, 0};
    return {0, std::max(0.0f, minContainerOffset().y)};
}

Vec2 TableView::clampOffset(Vec2 o) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

Vec2 TableView::getContentOffset() const {
    return container_->getPosition();
}

Vec2 TableView::cellOrigin(ssize_t idx) const {
    if (horizontal()) return {starts_[idx], 0};
    // Since y runs up, the first cell has the highest origin: with sizes 40, 60 and 50 it lies at
    // 150 - 40 = 110.
    if (fillOrder_ == VerticalFillOrder::TOP_DOWN) return {0, containerSize_.height - starts_[idx + 1]};
    return {0, starts_[idx]};
}

// Takes a distance from the first cell's start. A cell owns its start but not its end: with starts
// 0, 40, 100, 150, a distance of 40 gives cell 1. Distances outside the cells are clamped to the
// first or last one, and an empty table gives -1.
ssize_t TableView::indexAt(float along) const {
    ssize_t n = ssize_t(sizes_.size());
    if (n == 0) return -1;
    auto it = std::upper_bound(starts_.begin(), starts_.end(), along);
    ssize_t i = ssize_t(it - starts_.begin()) - 1;
    return std::clamp<ssize_t>(i, 0, n - 1);
}

// --- Cells ---

void TableView::placeCell(TableViewCell* cell, ssize_t idx) {
    cell->setIdx(idx);
    cell->setAnchorPoint({0, 0});
    cell->setPosition(cellOrigin(idx));
    // A cell that already has a size keeps it, even where the source's size for this index
    // differs.
    if (cell->getContentSize() == Size()) cell->setContentSize(sizes_[idx]);
}

// Leaves live_ alone; callers must take the cell out of it themselves.
void TableView::recycle(TableViewCell* cell) {
    // The queue holds the cell before the container lets go of it.
    freed_.emplace_back(cell);
    if (cell->getParent() == container_) container_->removeChild(cell, true);
    cell->reset();
}

// Gives the cell that has waited longest, or null when none is free.
TableViewCell* TableView::dequeueCell() {
    if (freed_.empty()) return nullptr;
    RefPtr<TableViewCell> cell = freed_.front();
    freed_.pop_front();
    // Handed over like a new cell: held by the autorelease pool until the table adds it.
    cell->retain();
    cell->autorelease();
    return cell.get();
}

// Finds only cells now live; an index scrolled out of view gives null.
TableViewCell* TableView::cellAtIndex(ssize_t idx) const {
    for (TableViewCell* c : live_)
        if (c->getIdx() == idx) return c;
    return nullptr;
}

std::vector<TableViewCell*> TableView::liveCells() const {
    return live_;
}

// Makes live_ match the current offset. Cells out of range are recycled before new ones are
// requested, so the source can reuse them within the same pass.
void TableView::refreshCells() {
    ssize_t n = ssize_t(sizes_.size());
    if (n == 0 || !source_) {
        while (!live_.empty()) {
            recycle(live_.back());
            live_.pop_back();
        }
        return;
    }
    // The visible stretch of the container along the scroll axis.
    Vec2 off = getContentOffset();
    float lo, hi;
    if (horizontal()) {
        lo = -off.x;
        hi = lo + viewSize_.width;
    } else {
        float bottom = -off.y, top = bottom + viewSize_.height;
        if (fillOrder_ == VerticalFillOrder::TOP_DOWN) {
            // Top-down distances are measured from the container's top: with 150 of cells, a view
            // of 100 and offset -50, bottom is 50 and top 150, so the visible stretch is 0 to 100.
            lo = containerSize_.height - top;
            hi = containerSize_.height - bottom;
        } else {
            lo = bottom;
            hi = top;
        }
    }
    // Cells overlapping [lo, hi); one that only touches the view's edge is out of view.
    ssize_t first = ssize_t(std::upper_bound(starts_.begin() + 1, starts_.end(), lo) - (starts_.begin() + 1));
    // first is the first cell ending after lo, last the final one starting before hi. With starts
    // 0, 40, 100, 150 and a stretch of 40 to 100, both are 1. When nothing overlaps, last is below
    // first and the loop adds no cells.
    ssize_t last = ssize_t(std::lower_bound(starts_.begin(), starts_.end() - 1, hi) - starts_.begin()) - 1;

    std::vector<TableViewCell*> keep;
    for (TableViewCell* c : live_) {
        if (c->getIdx() >= first && c->getIdx() <= last)
            keep.push_back(c);
        else
            recycle(c);
    }
    live_ = keep;
    for (ssize_t i = first; i <= last; ++i) {
        if (cellAtIndex(i)) continue;
        TableViewCell* cell = source_->tableCellAtIndex(this, i);
        // The index stays empty and is asked for again at the next refresh.
        if (!cell) continue;
        placeCell(cell, i);
        if (cell->getParent() != container_) container_->addChild(cell);
        live_.push_back(cell);
    }
    // New cells were appended at the end, so index order has to be restored.
    std::sort(live_.begin(), live_.end(),
              [](const TableViewCell* a, const TableViewCell* b) { return a->getIdx() < b->getIdx(); });
}

// Fetches every visible cell anew but keeps the scroll position, clamped to the new range. Only
// the first load, or one after a change of direction or fill order, moves a top-down table to its
// first cell.
void TableView::reloadData() {
    for (TableViewCell* c : live_) recycle(c);
    live_.clear();
    computeOffsets();
    Vec2 offset = getContentOffset();
    if (!offsetPlaced_) {
        offsetPlaced_ = true;
        if (!horizontal() && fillOrder_ == VerticalFillOrder::TOP_DOWN) offset = minContainerOffset();
    }
    applyOffset(clampOffset(offset));
}

// Replaces the cell only if it is live; others are fetched when they scroll in. Sizes aren't asked
// for again, so a changed size needs reloadData.
void TableView::updateCellAtIndex(ssize_t idx) {
    if (!source_ || idx < 0 || idx >= ssize_t(sizes_.size())) return;
    if (TableViewCell* old = cellAtIndex(idx)) {
        live_.erase(std::find(live_.begin(), live_.end(), old));
        recycle(old);
    }
    refreshCells();
}

// --- Offsets ---

void TableView::applyOffset(Vec2 o) {
    // The container moves first because refreshCells reads the offset from its position. Nothing
    // is clamped here, which lets a bouncing table go past its ends.
    container_->setPosition(o);
    refreshCells();
    if (delegate_) delegate_->scrollViewDidScroll(this);
}

void TableView::setContentOffset(Vec2 offset, bool animated) {
    Vec2 target = clampOffset(offset);
    decelerating_ = false;
    // Only the start and target are recorded; update does the moving.
    if (animated) {
        animFrom_ = getContentOffset();
        animTo_ = target;
        animTime_ = 0;
        animating_ = true;
        return;
    }
    animating_ = false;
    applyOffset(target);
}

void TableView::update(float dt) {
    if (animating_) {
        animTime_ += dt;
        float t = std::min(1.0f, animTime_ / kAnimatedOffsetTime);
        // Fast at first, then slowing: halfway through the time, e is already 0.75.
        float e = 1 - (1 - t) * (1 - t);  // ease out
        Vec2 o = animFrom_ + (animTo_ - animFrom_) * e;
        if (t >= 1) {
            o = animTo_;
            // Cleared before applyOffset, so an animation the delegate starts from its scroll
            // callback isn't cancelled.
            animating_ = false;
        }
        applyOffset(o);
        return;
    }
    if (!decelerating_) return;
    float frames = dt * 60;
    Vec2 o = getContentOffset();
    if (horizontal())
        o.x += velocity_ * frames;
    else
        o.y += velocity_ * frames;
    // The power makes the slowdown independent of the frame rate: one step of 1/30 s multiplies by
    // 0.95 squared, 0.9025, just as two steps of 1/60 s would.
    velocity_ *= std::pow(kDecelerationPerFrame, frames);
    Vec2 clamped = clampOffset(o);
    bool outside = !(clamped == o);
    if (outside && !bounceable_) {
        decelerating_ = false;
        applyOffset(clamped);
        return;
    }
    applyOffset(o);
    if (outside || std::fabs(velocity_) < kStopSpeed) {
        decelerating_ = false;
        // Spring back from past an end.
        if (outside) setContentOffset(clamped, true);
    }
}

// --- Touches ---

bool TableView::onTouchBegan(Touch* touch, Event*) {
    // Follows one finger at a time; -1 means none.
    if (!touchEnabled_ || touchId_ != -1 || !shownInTree(this)) return false;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return false;
    touchId_ = touch->id;
    touchStart_ = touch->getLocation();
    dragging_ = true;
    moved_ = false;
    // A finger put down stops a running fling or animation.
    decelerating_ = animating_ = false;
    velocity_ = 0;
    // An earlier scroll may have left swallowing on.
    for (auto& l : eventListeners())
        if (l->type == EventListener::Type::TouchOneByOne)
            static_cast<EventListenerTouchOneByOne*>(l.get())->swallow = false;
    return true;
}

void TableView::onTouchMoved(Touch* touch, Event*) {
    if (touch->id != touchId_) return;
    if (!moved_) {
        // Movement below the threshold is dropped, not caught up later: after two moves of 6
        // points in one direction, the container has moved by 6, not 12.
        if ((touch->getLocation() - touchStart_).length() <= kScrollThreshold) return;
        moved_ = true;
        // From now on this is a scroll, not a tap.
        for (auto& l : eventListeners())
            if (l->type == EventListener::Type::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne*>(l.get())->swallow = true;
    }
    // Both points are converted to the table's own space, so the content keeps up with the finger
    // when the table is scaled.
    Vec2 delta = convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    float along = horizontal() ? delta.x : delta.y;
    Vec2 o = getContentOffset();
    if (horizontal())
        o.x += along;
    else
        o.y += along;
    if (!bounceable_) o = clampOffset(o);
    // The last move's distance becomes the fling speed, which update reads as points per 1/60 s.
    velocity_ = along;
    applyOffset(o);
}

void TableView::onTouchEnded(Touch* touch, Event*) {
    if (touch->id != touchId_) return;
    touchId_ = -1;
    dragging_ = false;
    if (moved_) {
        moved_ = false;
        // Needed even when the finger was still at the end: update is also what brings content
        // left past an end back into range.
        decelerating_ = true;
        return;
    }
    if (!delegate_) return;
    Vec2 local = convertToNodeSpace(touch->getLocation());
    if (!Rect(0, 0, viewSize_.width, viewSize_.height).containsPoint(local)) return;
    Vec2 inContainer = container_->convertToNodeSpace(touch->getLocation());
    // Turned into a distance from the first cell's start, as indexAt expects: top-down with 150 of
    // cells, y = 120 gives 30.
    float along = horizontal()                                ? inContainer.x
                  : fillOrder_ == VerticalFillOrder::TOP_DOWN ? containerSize_.height - inContainer.y
                                                              : inContainer.y;
    // Without this, a tap on empty space would be clamped to the nearest end cell.
    if (along < 0 || along >= starts_.back()) return;
    // The delegate may reload the table, which recycles the touched cell.
    RefPtr<TableViewCell> cell(cellAtIndex(indexAt(along)));
    // Keeps the table alive should the delegate drop it during the call.
    RefPtr<TableView> hold(this);
    if (cell) delegate_->tableCellTouched(this, cell.get());
}

// A cancelled touch never counts as a tap, but a scroll under way still runs out as after a normal
// release.
void TableView::onTouchCancelled(Touch* touch, Event*) {
    if (touch->id != touchId_) return;
    touchId_ = -1;
    dragging_ = false;
    if (moved_) decelerating_ = true;
    moved_ = false;
}

// --- Drawing ---

void TableView::visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) {
    if (!visible_) return;
    Affine world = parentToWorld * nodeToParentTransform();
    Rect px = r.projection().applyRect(world.applyRect({0, 0, viewSize_.width, viewSize_.height}));
    // Inside another clipped view (or the frame's design area) only the overlap is drawn.
    int x0 = int(std::floor(px.minX())), y0 = int(std::floor(px.minY()));
    // Rounded outwards so partly covered pixels stay in: 10.4 to 20.2 becomes a start of 10 and a
    // width of 11. Each push needs the popClip below.
    r.pushClip(x0, y0, int(std::ceil(px.maxX())) - x0, int(std::ceil(px.maxY())) - y0);
    Node::visit(r, parentToWorld, parentOpacity);
    r.popClip();
}

void TableView::dumpFields(std::vector<EventField>& out) const {
    Vec2 o = getContentOffset();
    out.push_back(field("offset", {o.x, o.y}));
    // Counts the live cells, not all those the source has.
    out.push_back(field("cells", int(live_.size())));
}

}  // namespace eng
