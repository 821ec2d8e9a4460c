#pragma once

namespace vireon {

// What the conversions answer a record of a type they do not convert.
inline constexpr char kIncompatibleDataType[] = "Data type not compatible with operation";

}  // namespace vireon
