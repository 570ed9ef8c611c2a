#pragma once

#include <utility>

/// Runs a callable when the scope ends, on every path out of it.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (armed_) action_();
  }
  /// Keeps the action from running, for the path on which ownership was handed on.
  void Release() { armed_ = false; }

 private:
  F action_;
  bool armed_ = true;
};
