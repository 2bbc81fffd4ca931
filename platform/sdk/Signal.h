#pragma once
// A list of handlers for one SDK event. Handlers added while the event is being delivered are
// kept but only hear the next delivery, so a handler may safely add another.
#include <functional>
#include <vector>

namespace arc {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;

  void add(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  size_t size() const { return handlers_.size(); }

  void emit(const Args&... args) const {
    // Index loop with a fixed count: a handler may append to the list while we walk it.
    const size_t count = handlers_.size();
    for (size_t i = 0; i < count; ++i)
      handlers_[i](args...);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace arc
