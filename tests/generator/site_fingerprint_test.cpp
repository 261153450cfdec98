// What a whole-site generation records of the shop, and the comparison with the shop as it is now.
#include <gtest/gtest.h>

#include "generator/site_fingerprint.hpp"
#include "generator/whole_site.hpp"
#include "shop_fixture.hpp"

namespace tarvomen::generator {
namespace {

using namespace tarvomen::testing;

// The home page writes the currency symbol "E" as nothing; the record it was read from is the
// shop all the same.
TEST(SiteFingerprint, AFreshSiteIsTheCurrentShopUntilARecordChanges) {
    for (const char* currency : {"", "$", "E"}) {
        SCOPED_TRACE(currency);
        TestShop shop;
        PageRecord page;
        page.CurrencySymbol.assign(currency);
        page.Link3.assign("More");
        shop.writePage(page);
        for (int record : {101, 113, 1}) shop.writeStyle(record, style());
        shop.writeProduct(1, product("Mug", "", 1, 250));
        const RunOptions options{false, true, true};

        ASSERT_TRUE(GenerateWholeSite(shop.drive, shop.state.files, options, 0).complete());
        const SiteFreshness fresh = CheckSiteFreshness(shop.drive, shop.state.files);
        EXPECT_TRUE(fresh.current()) << fresh.describe(0);
        EXPECT_EQ(fresh.options, options);

        shop.writeProduct(1, product("Mug", "", 2, 250));
        EXPECT_EQ(CheckSiteFreshness(shop.drive, shop.state.files).describe(0),
                  "product 1 changed");
    }
}

}  // namespace
}  // namespace tarvomen::generator
