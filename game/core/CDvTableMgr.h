#pragma once
// What the game's two table managers share: a fixed set of tables by number, each read from
// "data/<name>.zt1" on demand and kept until unloaded. A table that is missing or broken stays
// unloaded, so every Get tries it again.
#include "CKsSingleton.h"
#include "KsAssert.h"
#include "PlatformHooks.h"

#include <cstdint>
#include <new>

template <typename Derived, typename Table>
class CDvTableMgr : public CKsSingleton<Derived> {
 public:
  // Table t after LoadFile(name, tryDataFolder), loaded or not; null (asserted) when t names
  // no table.
  Table* Load(int t, bool tryDataFolder) {
    Table* table = Find(t);
    if (!table) return nullptr;
    char name[kNameSize] = {};
    WipiFormat(name, sizeof name, "%s/%s.zt1", "data", names_[t]);
    table->LoadFile(name, tryDataFolder);
    return table;
  }

  // Table t, read from the resources when it holds nothing yet.
  Table* Get(int t) {
    Table* table = Find(t);
    if (table && !table->GetBuffer()) Load(t, false);
    return table;
  }

  // Frees the content of table t (the object stays).
  void Unload(int t) {
    if (t >= 0 && t < count_ && tables_[t]) tables_[t]->Release();
  }

  void UnloadAll() {
    for (int32_t t = 0; t < count_; ++t) Unload(t);
  }

  int32_t Count() const { return count_; }

 protected:
  // count tables named by the first count names; an allocation that fails is asserted and
  // leaves that table (or all of them) missing.
  CDvTableMgr(int32_t count, const char* const* names, int32_t nameCount, const char* unit)
      : names_(names), unit_(unit) {
    // A table without a name could not be read, so there are never more tables than names.
    if (count > nameCount) count = nameCount;
    tables_ = count > 0 ? new (std::nothrow) Table*[static_cast<size_t>(count)] : nullptr;
    KsAssert(unit_, __LINE__, tables_ != nullptr, kKsNullPointer);
    if (!tables_) return;
    count_ = count;
    for (int32_t t = 0; t < count_; ++t) {
      tables_[t] = new (std::nothrow) Table;
      KsAssert(unit_, __LINE__, tables_[t] != nullptr, kKsNullPointer);
    }
  }

  ~CDvTableMgr() override {
    for (int32_t t = 0; t < count_; ++t) delete tables_[t];
    delete[] tables_;
  }

 private:
  static constexpr size_t kNameSize = 64;

  Table* Find(int t) {
    Table* table = t >= 0 && t < count_ ? tables_[t] : nullptr;
    KsAssert(unit_, __LINE__, table != nullptr, kKsNullPointer);
    return table;
  }

  const char* const* names_;
  const char* unit_;
  int32_t count_ = 0;
  Table** tables_ = nullptr;
};
