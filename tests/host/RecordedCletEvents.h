#pragma once
// Stands in for the library's handleCletEvent: installs itself in OverlayHost and writes down each
// event, key events as "key <type> <code>" and pointer events with their record's six words as
// "pointer {x,y,type,key,argument,value}". Uninstalls itself at the end.
#include "CletPointerEvent.h"
#include "OverlayHost.h"

#include <string>
#include <vector>

class RecordedCletEvents {
 public:
  RecordedCletEvents() {
    Events().clear();
    TheOverlayHost().handleCletEvent = &Record;
  }
  ~RecordedCletEvents() { TheOverlayHost() = OverlayHost{}; }
  RecordedCletEvents(const RecordedCletEvents&) = delete;
  RecordedCletEvents& operator=(const RecordedCletEvents&) = delete;

  static std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
  }

 private:
  static void Record(int type, intptr_t p1, intptr_t p2) {
    std::string line;
    if (type == 23 || type == 24) {
      const auto* r = reinterpret_cast<const CletPointerEvent*>(p1);
      line = "pointer {" + std::to_string(r->x) + "," + std::to_string(r->y) + "," + std::to_string(r->type) + "," +
             std::to_string(r->key) + "," + std::to_string(r->argument) + "," + std::to_string(r->value) + "}";
    } else {
      line = "key " + std::to_string(type) + " " + std::to_string(p1);
    }
    if (p2 != 0) line += " p2=" + std::to_string(p2);
    Events().push_back(line);
  }
};
