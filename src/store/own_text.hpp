#pragma once

#include <cstdint>

namespace tarvomen {

struct AppState;

// The program's own texts (refusals, questions, progress and labels that the string table does not
// hold) are written where they are used, in English and in French; this picks the one of the
// language `langInd` (`LangInd`: 200 French). UTF-8. English until a language has been chosen.
inline const char* ownText(std::int16_t langInd, const char* english, const char* french) {
    constexpr std::int16_t kFrench = 200;  // `LangInd` of French
    return langInd == kFrench ? french : english;
}
// The same in the language of the program state.
const char* ownText(const AppState& state, const char* english, const char* french);

}  // namespace tarvomen
