#pragma once

namespace vireon {

// The answers of the shutdown question that offers to save the configuration: the
// configuration windows ask it, the program's shutdown acts on the answer.
enum class QueryAnswer { kYes, kNo, kCancel, kNoToAll };

}  // namespace vireon
