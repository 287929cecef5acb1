#pragma once
// Helpers of the mTx tests: an owning handle that releases its object, and a surface read back
// as rows of characters.
#include "mTxImgSurface.h"
#include "mTxObject.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace mtxtest {

// Holds the creator's reference of an mTx object and releases it at the end of the scope.
template <class T>
class Ref {
 public:
  explicit Ref(T* object = nullptr) : object_(object) {}
  ~Ref() {
    if (object_) object_->Release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_;
};

// An RGB565 surface of the given size, created and zero-filled.
inline mTxImgSurface* MakeSurface(int32_t width, int32_t height) {
  mTxImgSurface* surface = mTxImgSurface::Make();
  if (surface && !surface->Create(width, height, kMtxFormatRgb565)) {
    surface->Release();
    return nullptr;
  }
  return surface;
}

// Rows of the surface, one character a pixel by the legend; '?' for a pixel not in it.
inline std::vector<std::string> Picture(const mTxSurface& surface, const std::map<uint16_t, char>& legend) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < surface.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < surface.Width(); ++x) {
      auto found = legend.find(surface.Row(y)[x]);
      row.push_back(found == legend.end() ? '?' : found->second);
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace mtxtest
