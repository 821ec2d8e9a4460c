#include "audio/engine/ProcessPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace vireon {
namespace {

constexpr int kHighNice = -5;

// Linux keeps a nice value per thread: the thread's own id names it.
id_t ThisThread() { return static_cast<id_t>(::syscall(SYS_gettid)); }

}  // namespace

RaisedProcessPriority::RaisedProcessPriority(int overall_priority) {
  if (overall_priority != 2) return;
  errno = 0;
  previous_nice_ = getpriority(PRIO_PROCESS, ThisThread());
  if (errno != 0 || previous_nice_ <= kHighNice) return;
  raised_ = setpriority(PRIO_PROCESS, ThisThread(), kHighNice) == 0;
}

RaisedProcessPriority::~RaisedProcessPriority() {
  if (raised_) (void)setpriority(PRIO_PROCESS, ThisThread(), previous_nice_);
}

}  // namespace vireon
