/*
 * Turns the three run options into one comma-separated line of the style picker's captions, in the
 * chosen language.
 */
#include "store/run_options.hpp"

#include "store/own_text.hpp"

namespace tarvomen {

std::string RunOptions::describe(std::int16_t langInd) const {
    // Each flag picks its first caption when true and its second when false, in the order normal,
    // fromProfile, shopCart.
    return std::string(normal ? ownText(langInd, "Normal", "Normal")
                              : ownText(langInd, "Boxed", "Enboité")) +
           ", " +
           (fromProfile ? ownText(langInd, "From Profile", "Profil")
                        : ownText(langInd, "From Detail", "Détail")) +
           ", " +
           (shopCart ? ownText(langInd, "ShopCart On", "ShopCart Actif")
                     : ownText(langInd, "ShopCart Off", "ShopCart Inactif"));
}

}  // namespace tarvomen
