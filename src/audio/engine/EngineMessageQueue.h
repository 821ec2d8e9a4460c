#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace vireon {

// Message texts on their way from any engine thread to the user-interface thread, without a
// lock: the pump may stop a stream and have something to say while the engine lock is held, and
// the user must see it only once that lock is free and on the thread that owns the windows.
class EngineMessageQueue {
 public:
  EngineMessageQueue() = default;
  ~EngineMessageQueue();
  EngineMessageQueue(const EngineMessageQueue&) = delete;
  EngineMessageQueue& operator=(const EngineMessageQueue&) = delete;

  // Any thread.
  void Push(std::string text);
  // Every text pushed so far, oldest first; one consumer thread at a time.
  std::vector<std::string> TakeAll();

 private:
  struct Node;
  // The newest text; each node links to the one pushed before it. Taking them all at once keeps
  // the stack free of the reuse problems of popping single nodes.
  std::atomic<Node*> newest_{nullptr};
};

}  // namespace vireon
