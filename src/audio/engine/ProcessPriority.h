#pragma once

namespace vireon {

// While it lives, the thread that made it (the user-interface thread, which analyses each pass)
// runs at the scheduling of an `OverallPriority` value: 2 ("high") a nice value of −5, 1
// ("normal") as it was. Raising needs a privilege the program may not have; a failure leaves
// the thread as it was. The thread's own value comes back when it ends.
class RaisedProcessPriority {
 public:
  explicit RaisedProcessPriority(int overall_priority);
  ~RaisedProcessPriority();
  RaisedProcessPriority(const RaisedProcessPriority&) = delete;
  RaisedProcessPriority& operator=(const RaisedProcessPriority&) = delete;

 private:
  bool raised_ = false;
  int previous_nice_ = 0;
};

}  // namespace vireon
