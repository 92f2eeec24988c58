#pragma once
// The program's hooks (a function that takes the place of a dialog or of a step, an opener,
// a setting of a wait) set by a test for the life of a scope. The guard's end undoes the
// setting however the test ends: a failed assertion leaves a test early, and a hook left set
// would play its part in every test after it.

#include <QString>
#include <functional>
#include <utility>

#include "core/windows/openers.h"

namespace testsupport {

// Sets a hook through its setter; the end of the scope sets an empty one.
//   testsupport::ScopedHook hook(shell::setLoginShowHook, [](shell::Login& w) { ... });
template <typename Hook>
class ScopedHook {
 public:
  template <typename F>
  ScopedHook(void (*set)(Hook), F&& hook) : set_(set) {
    set_(Hook(std::forward<F>(hook)));
  }
  ~ScopedHook() { set_(Hook()); }
  ScopedHook(const ScopedHook&) = delete;
  ScopedHook& operator=(const ScopedHook&) = delete;

 private:
  void (*set_)(Hook);
};
template <typename Hook, typename F>
ScopedHook(void (*)(Hook), F&&) -> ScopedHook<Hook>;

// Sets a value through a setter that gives back the value it replaces; the end of the scope
// puts that one back.
//   testsupport::ScopedSetting fast(core::setShellPollInterval, 0);
template <typename Value>
class ScopedSetting {
 public:
  ScopedSetting(Value (*set)(Value), Value value) : set_(set), previous_(set(std::move(value))) {}
  ~ScopedSetting() { set_(std::move(previous_)); }
  ScopedSetting(const ScopedSetting&) = delete;
  ScopedSetting& operator=(const ScopedSetting&) = delete;

 private:
  Value (*set_)(Value);
  Value previous_;
};

// An opener registered by name for the life of a scope.
class ScopedOpener {
 public:
  ScopedOpener(QString name, core::Opener opener) : name_(std::move(name)) {
    core::registerOpener(name_, std::move(opener));
  }
  ScopedOpener(QString name, core::Opener opener, std::function<bool()> available)
      : name_(std::move(name)) {
    core::registerOpener(name_, std::move(opener), std::move(available));
  }
  ~ScopedOpener() { core::unregisterOpener(name_); }
  ScopedOpener(const ScopedOpener&) = delete;
  ScopedOpener& operator=(const ScopedOpener&) = delete;

 private:
  QString name_;
};

}  // namespace testsupport
