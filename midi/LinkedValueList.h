#pragma once

#include <cstdint>

namespace orvanex {

// A singly linked list of pointer values. The list owns its nodes, never the
// objects the values point to. It keeps a tail, so Append is constant time.
class LinkedValueList {
 public:
  LinkedValueList() = default;
  virtual ~LinkedValueList();
  LinkedValueList(const LinkedValueList&) = delete;
  LinkedValueList& operator=(const LinkedValueList&) = delete;

  // Unlinks the first node holding value; nothing when none does.
  virtual void Remove(void* value);
  virtual void RemoveAll();
  // 1-based: position 1 (or an empty list) makes the new head; any other p
  // goes after node p - 1, or after the last node when there is none.
  virtual void InsertAt(std::int32_t position, void* value);
  // Returns the new count.
  virtual std::int32_t Append(void* value);
  // 1-based; a negative position means the last node. False when empty, for
  // position 0 and for a position past the count.
  virtual bool GetAt(std::int32_t position, void** value) const;

  [[nodiscard]] std::int32_t Count() const { return count_; }

 private:
  friend class ListIterator;
  struct Node {
    Node* next;
    void* value;
  };
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
  std::int32_t count_ = 0;
};

// The typed members of the family: the same list, with the element type.
template <typename T>
class TypedList : public LinkedValueList {
 public:
  virtual void RemoveRef(T* element) { Remove(element); }
  virtual std::int32_t AppendRef(T* element) { return Append(element); }
  virtual bool GetAtTyped(std::int32_t position, T** element) const {
    void* value = nullptr;
    if (!GetAt(position, &value)) return false;
    *element = static_cast<T*>(value);
    return true;
  }
};

// A forward cursor; must not outlive changes to its list.
class ListIterator {
 public:
  explicit ListIterator(const LinkedValueList& list) : list_(&list), node_(list.head_) {}
  virtual ~ListIterator() = default;
  bool Next(void** value) {
    if (node_ == nullptr) return false;
    *value = node_->value;
    node_ = node_->next;
    return true;
  }
  void Reset() { node_ = list_->head_; }

 private:
  const LinkedValueList* list_;
  const LinkedValueList::Node* node_;
};

template <typename T>
class TypedListIterator : public ListIterator {
 public:
  explicit TypedListIterator(const TypedList<T>& list) : ListIterator(list) {}
  bool Next(T** element) {
    void* value = nullptr;
    if (!ListIterator::Next(&value)) return false;
    *element = static_cast<T*>(value);
    return true;
  }
};

}  // namespace orvanex
