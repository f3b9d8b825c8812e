#pragma once
// An ordered list of listener records. Delivery runs over a copy, and a record
// removed by an earlier callback of the same delivery is skipped, so a
// listener may remove itself (or another) while it is being called.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

template <class Listener>
class ListenerList {
 public:
  using Ptr = std::shared_ptr<Listener>;

  // An absent record is ignored.
  void add(const Ptr& l) {
    if (l) _items.push_back(l);
  }
  void remove(const Ptr& l) {
    auto it = std::find(_items.begin(), _items.end(), l);
    if (it != _items.end()) _items.erase(it);
  }
  bool contains(const Ptr& l) const { return std::find(_items.begin(), _items.end(), l) != _items.end(); }
  qsizetype size() const { return qsizetype(_items.size()); }

  void forEach(const std::function<void(Listener&)>& fn) const {
    const auto copy = _items;
    for (const auto& l : copy)
      if (contains(l)) fn(*l);
  }

 private:
  std::vector<Ptr> _items;
};
