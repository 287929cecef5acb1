#pragma once
// The game's singleton managers as tables walked in order: the application's start makes its
// table's managers first to last, and they are deleted last to first from the same table.
#include <span>

struct DvManagerEntry {
  // Makes the manager and sets it up; its instance stays null when it cannot be allocated, and
  // the walk goes on.
  void (*create)();
  // Deletes the manager when it exists.
  void (*destroy)();
};

// Every entry's create, first to last.
void DvCreateManagers(std::span<const DvManagerEntry> table);
// Every entry's destroy, last to first.
void DvDestroyManagers(std::span<const DvManagerEntry> table);

// The managers of the application's start, in its order: time, graphics, resources, the data and
// text tables, particles, UI, sound, key input, screen effects and the system menu with the
// options file.
std::span<const DvManagerEntry> DvAppManagers();

// The destroy of a singleton manager class.
template <typename Manager>
void DvDeleteInstance() {
  delete Manager::Instance();
}
