#pragma once
// A window of the mTx framework: position, size, visibility, an id, an owner and a collection of
// layer surfaces. Nothing in the system sends events to windows; the frame window is the only
// one really used.
#include "mTxObject.h"
#include "mTxTypes.h"

#include <cstdint>

class mTxCollection;
class mTxGraphics;

class mTxWnd : public mTxObject {
 public:
  // Hit-test flags.
  static constexpr int32_t kHitRect = 1;
  static constexpr int32_t kHitLayers = 2;
  static constexpr int32_t kHitUseMasks = 4;
  // The window descriptor ApplyDesc reads: i32 id, x, y, width, height, then u8 visible.
  static constexpr int32_t kDescBytes = 21;

  static mTxWnd* Make();

  const char* GetClassName() const override { return "mTxWnd"; }
  bool IsKindOf(const char* name) const override;

  virtual mTxObject* GetOwner() const { return owner_; }
  virtual void SetOwner(mTxObject* owner);
  virtual mTxCollection* GetLayers() const { return layers_; }
  virtual void SetLayers(mTxCollection* layers);
  virtual int32_t GetId() const { return id_; }
  virtual void SetId(int32_t id) { id_ = id; }
  virtual bool GetVisible() const { return visible_ != 0; }
  virtual void SetVisible(bool visible) { visible_ = visible ? 1 : 0; }
  virtual void Show() { SetVisible(true); }
  virtual void Hide() { SetVisible(false); }
  virtual bool GetPosition(mTxPoint* point) const;
  virtual bool GetPosition(int32_t* x, int32_t* y) const;
  virtual mTxPoint* PositionAddress() { return &position_; }
  virtual void SetPosition(int32_t x, int32_t y) { position_ = {x, y}; }
  virtual bool GetSize(mTxSize* size) const;
  virtual bool GetSize(int32_t* width, int32_t* height) const;
  virtual mTxSize* SizeAddress() { return &size_; }
  virtual void SetSize(int32_t width, int32_t height) { size_ = {width, height}; }
  virtual int32_t GetFlags() const { return flags_; }
  virtual void SetFlags(int32_t flags) { flags_ = flags; }
  // Replaces the layers by a new empty collection.
  virtual bool Init();
  // Lets go of the owner and the layers.
  virtual bool Term();
  // Blits every layer surface with the graphics object: at the window position moved by
  // (dx, dy), at the window position, at a given point.
  virtual bool DrawLayers(mTxGraphics* graphics, int32_t dx, int32_t dy);
  virtual bool DrawLayers(mTxGraphics* graphics) { return DrawLayers(graphics, 0, 0); }
  virtual bool DrawLayersAt(mTxGraphics* graphics, const mTxPoint* point);
  // Applies a window descriptor of kDescBytes bytes.
  virtual bool ApplyDesc(const uint8_t* desc);
  virtual bool HitTest(int32_t x, int32_t y) const;

 protected:
  mTxWnd() = default;
  ~mTxWnd() override;

 private:
  bool DrawLayersAtPoint(mTxGraphics* graphics, int32_t x, int32_t y);

  mTxCollection* layers_ = nullptr;
  mTxObject* owner_ = nullptr;
  int32_t id_ = 0;
  uint8_t visible_ = 1;
  mTxPoint position_{0, 0};
  mTxSize size_{0, 0};
  int32_t flags_ = kHitRect | kHitLayers | kHitUseMasks;
};
