/*
 * A lock-free stack of texts. Push links each new node in front of the newest with a
 * compare-and-swap; TakeAll detaches the whole list in one exchange, frees its nodes and reverses
 * the texts to oldest first.
 */
#include "audio/engine/EngineMessageQueue.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace vireon {

struct EngineMessageQueue::Node {
  std::string text;
  Node* older = nullptr;
};

EngineMessageQueue::~EngineMessageQueue() { TakeAll(); }

void EngineMessageQueue::Push(std::string text) {
  auto node = std::make_unique<Node>(Node{std::move(text)});
  node->older = newest_.load(std::memory_order_relaxed);
  // A failed exchange loads the current newest node into node->older, so the next try links to it.
  while (!newest_.compare_exchange_weak(node->older, node.get(), std::memory_order_release,
                                        std::memory_order_relaxed)) {
  }
  node.release();  // owned by the list until TakeAll
}

std::vector<std::string> EngineMessageQueue::TakeAll() {
  std::unique_ptr<Node> node(newest_.exchange(nullptr, std::memory_order_acquire));
  std::vector<std::string> texts;
  while (node) {
    texts.push_back(std::move(node->text));
    node.reset(node->older);
  }
  std::reverse(texts.begin(), texts.end());
  return texts;
}

}  // namespace vireon
