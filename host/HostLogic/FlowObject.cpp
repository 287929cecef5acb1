/*
 * Keeps a tree of nodes it does not own and passes work down it. Draw and DispatchTouch reach the
 * direct children, while showing and hiding go one level further, to the grandchildren. A child
 * must outlive its place in the list, and touched_ carries the last hit child from one click to
 * the next.
 */
#include "FlowObject.h"

#include <algorithm>

void FlowObject::Init() {
  enabled_ = true;
  visible_ = true;
  width_ = height_ = x_ = y_ = 0;
  hitRect_ = FlowRect{};
  value_ = 255;
  children_.clear();
}

void FlowObject::AddChild(FlowObject* child) {
  if (!child) return;
  children_.push_back(child);
  child->OnShow();
  for (FlowObject* grandchild : child->children_) grandchild->OnShow();
}

void FlowObject::RemoveChild(FlowObject* child) {
  const auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  child->OnHide();
  for (FlowObject* grandchild : child->children_) grandchild->OnHide();
}

bool FlowObject::HasChild(const FlowObject* child) const {
  return std::find(children_.begin(), children_.end(), child) != children_.end();
}

void FlowObject::Clear() { children_.clear(); }

void FlowObject::Draw() {
  if (!visible_) return;
  for (FlowObject* child : children_) child->DrawSelf();
}

bool FlowObject::HitTest(int x, int y, int) {
  if (hitRect_.Empty()) return FlowRect{0, 0, width_, height_}.Holds(x, y);
  return hitRect_.Holds(x, y);
}

void FlowObject::DispatchTouch(int x, int y, int state) {
  FlowObject* found = nullptr;
  // List order settles overlaps: of two children under the point, the one added first takes the
  // click.
  for (FlowObject* child : children_) {
    if (child->HitTest(x, y, state)) {
      found = child;
      break;
    }
  }
  FlowObject* previous = touched_;
  // Stored before OnTouch runs, so TouchedChild already names the new child inside its handler.
  touched_ = found;
  // The new child hears of the click before the old one is cancelled.
  if (found) found->OnTouch(x, y, state);
  if (previous && previous != found) previous->Cancel();
}
