#pragma once
// An overlay painter without graphics: pictures have the sizes the test gives (ids without a size
// do not load), and every load, deletion and draw is written down.
#include "OverlayPainter.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class FakeOverlayPainter : public OverlayPainter {
 public:
  struct Log {
    std::vector<std::string> draws;  // "<id> at <x>,<y> <w>x<h> into <target>"
    int loaded = 0;
    int deleted = 0;
  };

  // sizes: picture id -> width, height. The log may outlive the painter.
  FakeOverlayPainter(std::map<int, std::pair<int, int>> sizes, Log& log) : sizes_(std::move(sizes)), log_(log) {}

  OverlayPicture LoadPicture(int pictureId) override {
    const auto it = sizes_.find(pictureId);
    if (it == sizes_.end()) return {};
    ++log_.loaded;
    const uintptr_t handle = next_++;
    ids_[handle] = pictureId;
    return {handle, it->second.first, it->second.second};
  }
  void DeletePicture(uintptr_t handle) override {
    ++log_.deleted;
    ids_.erase(handle);
  }
  void DrawPicture(uintptr_t target, const OverlayPicture& picture, int x, int y, int width, int height) override {
    const auto it = ids_.find(picture.handle);
    const std::string id = it == ids_.end() ? "freed" : std::to_string(it->second);
    log_.draws.push_back(id + " at " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) +
                         "x" + std::to_string(height) + " into " + std::to_string(target));
  }

 private:
  std::map<int, std::pair<int, int>> sizes_;
  std::map<uintptr_t, int> ids_;
  uintptr_t next_ = 1;
  Log& log_;
};
