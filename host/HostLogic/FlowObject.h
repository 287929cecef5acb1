#pragma once
// A node of the touch overlay: a rectangle in the 320 x 240 frame, a hit rectangle and a list of
// children (not owned). A node that takes clicks hands each one to the first child it hits.
#include <cstdint>
#include <vector>

struct FlowRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;   // exclusive
  int32_t bottom = 0;  // exclusive

  bool Empty() const { return right <= left || bottom <= top; }
  bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

class FlowObject {
 public:
  FlowObject() = default;
  virtual ~FlowObject() = default;
  FlowObject(const FlowObject&) = delete;
  FlowObject& operator=(const FlowObject&) = delete;

  // Enabled and visible, no size, place or hit rectangle, no children.
  void Init();
  // Appends a child (a null one is ignored) and shows it and its children.
  void AddChild(FlowObject* child);
  // Takes a listed child out and hides it and its children; nothing for a child not listed.
  void RemoveChild(FlowObject* child);
  bool HasChild(const FlowObject* child) const;
  const std::vector<FlowObject*>& Children() const { return children_; }

  // Empties the child list; nobody is hidden.
  virtual void Clear();
  virtual void OnShow() {}
  virtual void OnHide() {}
  // While visible: each child draws itself, in list order.
  virtual void Draw();
  virtual void DrawSelf() {}
  // Whether (x, y) lies in the hit rectangle, or in (0, 0, width, height) when that is empty.
  virtual bool HitTest(int x, int y, int state);
  virtual void OnTouch(int /*x*/, int /*y*/, int /*state*/) {}
  virtual void Reset() {}
  virtual void ResetEx() {}
  // A click (state 1 press, 2 release) goes to the first child that is hit; the child that took
  // the previous click is cancelled when the click went elsewhere or nowhere.
  virtual void DispatchTouch(int x, int y, int state);
  virtual void Cancel() {}

  int32_t X() const { return x_; }
  int32_t Y() const { return y_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const FlowRect& HitRect() const { return hitRect_; }
  bool Visible() const { return visible_; }
  bool Enabled() const { return enabled_; }
  void SetPlace(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
  }
  void SetSize(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
  }
  void SetHitRect(const FlowRect& rect) { hitRect_ = rect; }
  void SetVisible(bool visible) { visible_ = visible; }
  FlowObject* TouchedChild() const { return touched_; }  // the child of the last click, or none

 protected:
  // Forgets the touched child without cancelling it (its button is about to go).
  void ForgetTouchedChild() { touched_ = nullptr; }

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t x_ = 0;
  int32_t y_ = 0;
  FlowRect hitRect_;
  int32_t value_ = 0;  // 255 after Init; nothing reads it
  bool visible_ = false;
  bool enabled_ = false;
  std::vector<FlowObject*> children_;

 private:
  // Kept by the dispatching node rather than host-wide, so an overlay that is deleted cannot
  // leave it pointing at a button that is gone.
  FlowObject* touched_ = nullptr;
};
