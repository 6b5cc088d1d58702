// Table views: a scrolling strip of cells made on demand by a data source. Only the cells in
// view are alive; cells scrolled out wait in a queue to be reused for the next ones.
#pragma once

#include <sys/types.h>

#include <deque>
#include <vector>

#include "eng/node.h"

namespace eng {

class TableView;
class Touch;
class Event;

class TableViewCell : public Node {
public:
    static TableViewCell* create() { return make<TableViewCell>(); }
    /// The cell's index in the table (-1 while it waits for reuse).
    ssize_t getIdx() const { return idx_; }
    void setIdx(ssize_t i) { idx_ = i; }
    /// Called when the cell goes to the reuse queue.
    virtual void reset() { idx_ = -1; }
    const char* kindName() const override { return "TableViewCell"; }

private:
    ssize_t idx_ = -1;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    /// The size of every cell, when all cells share one.
    virtual Size cellSizeForTable(TableView* table) { return {}; }
    /// The size of cell `idx` (by default cellSizeForTable).
    virtual Size tableCellSizeForIndex(TableView* table, ssize_t idx) { return cellSizeForTable(table); }
    /// The cell for `idx`: a dequeued cell filled anew, or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, ssize_t idx) = 0;
    virtual ssize_t numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    /// A touch ended on the cell without scrolling.
    virtual void tableCellTouched(TableView* table, TableViewCell* cell) {}
    /// The content offset changed.
    virtual void scrollViewDidScroll(TableView* table) {}
    virtual void scrollViewDidZoom(TableView* table) {}
};

class TableView : public Node {
public:
    enum class Direction { HORIZONTAL, VERTICAL };
    enum class VerticalFillOrder { TOP_DOWN, BOTTOM_UP };

    /// A view of `viewSize` whose lower-left corner is its position; call reloadData to fill it.
    static TableView* create(TableViewDataSource* source, Size viewSize);
    TableView();
    ~TableView() override;

    void setDataSource(TableViewDataSource* source) { source_ = source; }
    TableViewDataSource* getDataSource() const { return source_; }
    void setDelegate(TableViewDelegate* d) { delegate_ = d; }
    TableViewDelegate* getDelegate() const { return delegate_; }
    void setDirection(Direction d);
    Direction getDirection() const { return direction_; }
    void setVerticalFillOrder(VerticalFillOrder o);
    VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }
    void setViewSize(Size s);
    Size getViewSize() const { return viewSize_; }

    /// Asks the data source again for every cell; the offset is kept (within the new limits).
    void reloadData();
    /// A cell from the reuse queue, or nullptr.
    TableViewCell* dequeueCell();
    /// The live cell at `idx`, or nullptr when it is out of view.
    TableViewCell* cellAtIndex(ssize_t idx) const;
    /// Replaces the live cell at `idx` by a fresh one from the data source.
    void updateCellAtIndex(ssize_t idx);
    /// The cells alive now (in view), in index order.
    std::vector<TableViewCell*> liveCells() const;
    size_t reuseQueueSize() const { return freed_.size(); }

    /// The content's offset from the view's corner, clamped to the limits; animated over 0.15 s.
    void setContentOffset(Vec2 offset, bool animated = false);
    Vec2 getContentOffset() const;
    /// The most negative offset (content scrolled to its end).
    Vec2 minContainerOffset() const;
    /// The largest offset (content at its start).
    Vec2 maxContainerOffset() const;
    /// The size of all cells together along the scroll axis (the view's size across it).
    Size getContainerSize() const { return containerSize_; }
    /// The node that holds the cells (moved by the offset).
    Node* getContainer() const { return container_; }

    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Whether a drag may pull the content past its ends (it springs back on release).
    void setBounceable(bool on) { bounceable_ = on; }
    bool isBounceable() const { return bounceable_; }
    /// True while the offset is still moving (after a fling or during an animated offset).
    bool isScrolling() const { return decelerating_ || animating_ || dragging_; }

    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    void visit(Renderer& r, const Affine& parentToWorld, uint8_t parentOpacity) override;
    const char* kindName() const override { return "TableView"; }
    void dumpFields(std::vector<EventField>& out) const override;

private:
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);
    void ensureListener();

    void computeOffsets();
    Vec2 clampOffset(Vec2 o) const;
    /// Moves the container and brings the live cells in line with the view.
    void applyOffset(Vec2 o);
    void refreshCells();
    void placeCell(TableViewCell* cell, ssize_t idx);
    void recycle(TableViewCell* cell);
    /// Cell position along the scroll axis, in container coordinates (lower-left corner).
    Vec2 cellOrigin(ssize_t idx) const;
    ssize_t indexAt(float along) const;
    bool horizontal() const { return direction_ == Direction::HORIZONTAL; }

    TableViewDataSource* source_ = nullptr;
    TableViewDelegate* delegate_ = nullptr;
    Direction direction_ = Direction::HORIZONTAL;
    VerticalFillOrder fillOrder_ = VerticalFillOrder::BOTTOM_UP;
    Size viewSize_;
    Node* container_ = nullptr;
    Size containerSize_;
    std::vector<float> starts_;  // cell i spans [starts_[i], starts_[i + 1]) along the scroll axis
    std::vector<Size> sizes_;
    std::vector<TableViewCell*> live_;  // children of the container
    std::deque<RefPtr<TableViewCell>> freed_;

    bool offsetPlaced_ = false;  // the first load puts the first cell in view
    bool touchEnabled_ = true;
    bool bounceable_ = true;
    // Dragging and flinging.
    int touchId_ = -1;
    bool dragging_ = false;
    bool moved_ = false;
    Vec2 touchStart_;
    float velocity_ = 0;  // points per 1/60 s along the scroll axis
    bool decelerating_ = false;
    // Animated offsets.
    bool animating_ = false;
    Vec2 animFrom_, animTo_;
    float animTime_ = 0;
};

}  // namespace eng
