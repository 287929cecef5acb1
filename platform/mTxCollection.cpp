/*
 * Keeps counted objects in insertion order in a singly linked list, with a tail pointer so that
 * appending needs no walk. Every removal ends in RemoveAt, which brings the links, count and
 * cursor up to date before the node is freed. First and Next share one cursor per collection, so
 * two walks cannot be nested.
 */
#include "mTxCollection.h"

#include <new>

mTxCollection* mTxCollection::Make() { return new (std::nothrow) mTxCollection(); }

// During destruction the virtual FreeNode resolves to this class's version, not to a derived
// override.
mTxCollection::~mTxCollection() { RemoveAll(); }

bool mTxCollection::IsKindOf(const char* name) const {
  return mTxNameIs(name, "mTxCollection") || mTxObject::IsKindOf(name);
}

void mTxCollection::FreeNode(Node* node) {
  if (node->element) node->element->Release();
  delete node;
}

mTxCollection::Node* mTxCollection::NodeAt(int32_t index) const {
  if (index < 0 || index >= count_) return nullptr;
  Node* node = first_;
  while (index-- > 0) node = node->next;
  return node;
}

bool mTxCollection::Add(mTxObject* element) {
  if (!element) return BadArgument();
  Node* node = new (std::nothrow) Node{element, nullptr};
  if (!node) return false;
  element->AddRef(this);
  if (last_) {
    last_->next = node;
  } else {
    first_ = node;
  }
  last_ = node;
  ++count_;
  return true;
}

void mTxCollection::RemoveAt(int32_t index) {
  if (index < 0 || index >= count_) return;
  Node* previous = index > 0 ? NodeAt(index - 1) : nullptr;
  Node* node = previous ? previous->next : first_;
  if (previous) {
    previous->next = node->next;
  } else {
    first_ = node->next;
  }
  if (last_ == node) last_ = previous;
  // A walk in progress goes on with the following element when its next one is removed.
  if (cursor_ == node) cursor_ = node->next;
  --count_;
  // Comes last, so the list is already consistent when the element's Release runs.
  FreeNode(node);
}

void mTxCollection::Remove(mTxObject* element) {
  const int32_t position = IndexOf(element);
  // IndexOf counts from 1 and RemoveAt from 0: position 3 removes index 2, and later duplicates
  // stay.
  if (position > 0) RemoveAt(position - 1);
}

void mTxCollection::RemoveAll() {
  while (count_ > 0) RemoveAt(count_ - 1);
}

void mTxCollection::SetAt(int32_t index, mTxObject* element) {
  Node* node = NodeAt(index);
  if (!node) return;
  if (!element) {
    BadArgument();
    return;
  }
  mTxAssign(node->element, element, this);
}

int32_t mTxCollection::IndexOf(const mTxObject* element) const {
  int32_t position = 1;
  for (Node* node = first_; node; node = node->next, ++position) {
    if (node->element == element) return position;
  }
  return 0;
}

mTxObject* mTxCollection::GetAt(int32_t index) const {
  Node* node = NodeAt(index);
  return node ? node->element : nullptr;
}

mTxObject* mTxCollection::Next() {
  if (!cursor_) return nullptr;
  mTxObject* element = cursor_->element;
  cursor_ = cursor_->next;
  return element;
}
