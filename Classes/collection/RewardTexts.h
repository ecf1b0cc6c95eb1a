#pragma once
// Numbers put into the texts of the reward screens. The texts come from the language data, so
// they are never used as a printf format: only their first "%d" is replaced.

#include <string>

namespace reward_texts {

// `text` with its first "%d" replaced by `number`; a text without one stays as it is.
std::string withNumber(const std::string& text, long long number);

}  // namespace reward_texts
