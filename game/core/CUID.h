#pragma once
// The base of every object on the map; it carries nothing of its own.

class CUID {
 public:
  virtual ~CUID() = default;
};
