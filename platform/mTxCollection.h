#pragma once
// A singly linked list of counted objects: every element added gains a reference that the
// collection drops when the element leaves it.
#include "mTxObject.h"

class mTxCollection : public mTxObject {
 public:
  static mTxCollection* Make();

  const char* GetClassName() const override { return "mTxCollection"; }
  bool IsKindOf(const char* name) const override;
  virtual int32_t GetCount() const { return count_; }

  // Appends the element; false (10001) for null or when no node can be had.
  bool Add(mTxObject* element);
  // Indices are 0-based; invalid ones do nothing.
  void RemoveAt(int32_t index);
  void Remove(mTxObject* element);
  void RemoveAll();
  void SetAt(int32_t index, mTxObject* element);
  // 1-based position of the first node holding the element, 0 when absent.
  int32_t IndexOf(const mTxObject* element) const;
  // The element, or null for a negative or too large index.
  mTxObject* GetAt(int32_t index) const;
  void First() { cursor_ = first_; }
  // The cursor's element, then the cursor moves on; null at the end.
  mTxObject* Next();

 protected:
  struct Node {
    mTxObject* element;
    Node* next;
  };

  mTxCollection() = default;
  ~mTxCollection() override;
  // Releases the node's element and frees the node.
  virtual void FreeNode(Node* node);

 private:
  Node* NodeAt(int32_t index) const;

  int32_t count_ = 0;
  Node* first_ = nullptr;
  Node* last_ = nullptr;
  Node* cursor_ = nullptr;
};
