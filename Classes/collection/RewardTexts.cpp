/*
 * Splices a number into a language text by plain search: "+%d coins" with 50 gives "+50 coins".
 */
#include "collection/RewardTexts.h"

namespace reward_texts {

std::string withNumber(const std::string& text, long long number) {
    const std::string::size_type at = text.find("%d");
    if (at == std::string::npos) return text;
    std::string out = text;
    out.replace(at, 2, std::to_string(number));
    return out;
}

}  // namespace reward_texts
