/*
 * Picks the English or French text by the language held in the program state.
 */
#include "store/own_text.hpp"

#include "store/app_state.hpp"

namespace tarvomen {

const char* ownText(const AppState& state, const char* english, const char* french) {
    return ownText(state.LangInd, english, french);
}

}  // namespace tarvomen
