#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>

#include <chrono>
#include <functional>
#include <thread>

namespace vireon {

// The application every window test needs: a fixture holds one ahead of its windows.
class TestApplication {
 private:
  int argc_ = 1;
  char name_[9] = "ui_tests";
  char* argv_[2] = {name_, nullptr};
  QApplication app_{argc_, argv_};
};

// A child by its object name; a missing one fails the test.
template <typename T>
T* Find(const QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(name);
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Runs the event loop (timers included) until `done` or the time is up; true when done.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // closed windows
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace vireon
