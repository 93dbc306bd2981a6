#pragma once

#include <string>
#include <utility>

// Anything a form owns and can find by name.
class TComponent {
 public:
  explicit TComponent(std::string name) : name_(std::move(name)) {}
  virtual ~TComponent() = default;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  const std::string& Name() const { return name_; }

 protected:
  // Runs an event handler on a copy, so that the handler may replace itself.
  template <class Handler, class... Args>
  static void Fire(const Handler& handler, Args&&... args) {
    if (Handler copy = handler) copy(std::forward<Args>(args)...);
  }

 private:
  std::string name_;
};
