/*
 * Implements a singly linked list of untyped pointers whose head, tail and count are kept in step
 * by every change. A new node is allocated before any link is touched, so a failed allocation
 * throws and leaves the list as it was. In an empty list both ends are null.
 */
#include "midi/LinkedValueList.h"

#include <new>

#include "base/ErrorCodes.h"

namespace orvanex {

namespace {
template <typename N>
N* NewNode(void* value) {
  N* node = new (std::nothrow) N{nullptr, value};
  if (node == nullptr) Throw(ConversionFailure::kNoMemory);
  return node;
}
}  // namespace

LinkedValueList::~LinkedValueList() { LinkedValueList::RemoveAll(); }

void LinkedValueList::Remove(void* value) {
  Node* previous = nullptr;
  for (Node* node = head_; node != nullptr; previous = node, node = node->next) {
    if (node->value != value) continue;
    (previous != nullptr ? previous->next : head_) = node->next;
    // Removing the last node moves the tail back one, or to null when it was the only node.
    if (tail_ == node) tail_ = previous;
    delete node;
    --count_;
    return;
  }
}

void LinkedValueList::RemoveAll() {
  for (Node* node = head_; node != nullptr;) {
    // Read before the delete, since the node's memory is gone afterwards.
    Node* next = node->next;
    delete node;
    node = next;
  }
  head_ = tail_ = nullptr;
  count_ = 0;
}

void LinkedValueList::InsertAt(std::int32_t position, void* value) {
  Node* node = NewNode<Node>(value);
  if (head_ == nullptr || position == 1) {
    node->next = head_;
    head_ = node;
    if (tail_ == nullptr) tail_ = node;
  } else {
    // After node p - 1 when it exists, otherwise after the last node.
    Node* after = head_;
    // For position 4 the loop takes two steps to node 3, and the new node becomes the fourth. For
    // position 2 it stays at the head.
    for (std::int32_t i = 1; i < position - 1 && after->next != nullptr; ++i) after = after->next;
    // Zero and negative positions append.
    if (position < 1) after = tail_;
    node->next = after->next;
    after->next = node;
    if (tail_ == after) tail_ = node;
  }
  ++count_;
}

std::int32_t LinkedValueList::Append(void* value) {
  Node* node = NewNode<Node>(value);
  (tail_ != nullptr ? tail_->next : head_) = node;
  tail_ = node;
  return ++count_;
}

bool LinkedValueList::GetAt(std::int32_t position, void** value) const {
  if (head_ == nullptr || position == 0 || position > count_) return false;
  if (position < 0) {
    *value = tail_->value;
    return true;
  }
  const Node* node = head_;
  // The position is at most the count here, so the walk cannot run off the end.
  for (std::int32_t i = 1; i < position; ++i) node = node->next;
  *value = node->value;
  return true;
}

}  // namespace orvanex
