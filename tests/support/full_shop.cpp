/*
 * Lays out the full shop on the fixture drive. It writes three theme folders of seven media each,
 * fifteen product pictures and a logo, then the page record, one style for each of pages 101, 112
 * and 113, and a product record and style for each product number. Styles start from plainStyle,
 * and themeStyleOf adds the seven media of one theme folder. Each media file begins with its own
 * Windows path and is padded with a fill byte, so a copied file shows its source.
 */
#include "support/full_shop.hpp"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace fs = std::filesystem;

namespace tarvomen::testing {
namespace {

// "p7.jpg": built with append, which GCC 12 does not misreport under -Wrestrict.
std::string numbered(std::string_view prefix, int n, std::string_view suffix) {
    std::string name(prefix);
    name.append(std::to_string(n)).append(suffix);
    return name;
}

// A media file of `size` bytes under the drive folder `c`: its Windows path
// ("C:\Pictures\p1.jpg"), then `fill` repeated, so that a copy tells where it came from.
void writeMedia(const fs::path& c, const std::string& relative, std::size_t size, char fill) {
    std::string windowsPath = "C:\\" + relative;
    // Paths are built with forward slashes for the host filesystem, and the stored Windows path
    // turns them into backslashes.
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    std::string bytes(size, fill);
    // The path overwrites the first bytes, so the file keeps exactly `size` bytes as long as the
    // path is no longer than `size`; all sizes used here are at least 1000.
    bytes.replace(0, windowsPath.size(), windowsPath);
    const fs::path path = c / relative;
    fs::create_directories(path.parent_path());
    // Binary mode, so the bytes are written without newline translation.
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

StyleRecord plainStyle(bool listedOnHomePage) {
    StyleRecord style;
    style.ScreenColor.assign("#FFFFFF");
    style.LinkColor.assign("#0000FF");
    style.ActiveLinkColor.assign("#FF0000");
    style.BoxColor.assign("#000080");
    style.BoxTextColor.assign("#FFFF00");
    style.BoxFont.assign("Arial");
    style.BoxTextSize.assign("3");
    style.TextColor.assign("#000000");
    style.TextSize.assign("2");
    style.TextFont.assign("Verdana");
    // Listing on the home page is stored as -1 for yes and 0 for no.
    style.LinkToProfile = listedOnHomePage ? -1 : 0;
    return style;
}

StyleRecord themeStyleOf(int theme, bool listedOnHomePage) {
    StyleRecord style = plainStyle(listedOnHomePage);
    style.BackgroundFile.assign("BACKGD01.GIF");
    style.BannerFile.assign("BANNER01.JPG");
    style.RulerFile.assign("HRULER01.GIF");
    style.ImageFile.assign("IMAGES01.JPG");
    style.ControlFile.assign("CONTRL01.GIF");
    style.SoundFile.assign("SOUNDS01.WAV");
    style.VideoFile.assign("VIDEO01.AVI");
    // For theme 1 this gives "C:\Program Files\Tarvomen\TMedia\THEME01\", matching the folder
    // layOutFullShop writes.
    style.MediaFolder.assign(numbered("C:\\Program Files\\Tarvomen\\TMedia\\THEME0", theme, "\\"));
    return style;
}

void layOutFullShop(const Drive& drive, SiteFiles& files) {
    const fs::path c = drive.root();
    for (int theme = 1; theme <= 3; ++theme) {
        const std::string folder = numbered("Program Files/Tarvomen/TMedia/THEME0", theme, "/");
        const std::pair<const char*, std::size_t> media[] = {
            {"BACKGD01.GIF", 2'000}, {"BANNER01.JPG", 6'000}, {"HRULER01.GIF", 1'000},
            {"IMAGES01.JPG", 4'000}, {"CONTRL01.GIF", 2'000}, {"SOUNDS01.WAV", 20'000},
            {"VIDEO01.AVI", 60'000}};
        // The media names are the same ones themeStyleOf stores, so every styled page finds its
        // files.
        for (const auto& [name, size] : media) writeMedia(c, folder + name, size, 'm');
    }
    for (int picture = 1; picture <= 15; ++picture) {
        // Pictures p1.jpg to p15.jpg, filled with 'p', so they differ from media ('m') and the
        // logo ('l').
        writeMedia(c, numbered("Pictures/p", picture, ".jpg"), 25'000, 'p');
    }
    writeMedia(c, "Pictures/logo.gif", 8'000, 'l');
    fs::create_directories(c / "Tarvomen");

    const std::string text(2000, 't');
    PageRecord page;
    // The same name fills the domain, title, heading and all four link fields.
    for (auto* field : {&page.DomainName, &page.Title, &page.Heading, &page.Link1, &page.Link2,
                        &page.Link3, &page.Link4}) {
        field->assign("Corner Bakery");
    }
    page.LogoImage.assign("C:\\Pictures\\logo.gif");
    page.CompanyName.assign("Corner Bakery Ltd");
    page.CompanyAddress.assign("1 Mill Lane");
    page.City.assign("Easton");
    page.PostCode.assign("EA1 2BC");
    page.Phone.assign("01234 567");
    page.Fax.assign("01234 568");
    page.Email.assign("orders@shop.example");
    page.VideoText.assign("Watch us bake");
    page.ImageText.assign("Our oven");
    page.BodyText.assign(text);
    page.CurrencyName.assign("U.S.");
    page.CurrencySymbol.assign("$");
    // Two link pages, each with a heading, the first picture and a full-length text.
    for (std::size_t i = 0; i < 2; ++i) {
        page.LinkHeading[i].assign("Heading");
        page.LinkImage[i].assign("C:\\Pictures\\p1.jpg");
        page.LinkImageText[i].assign("Picture text");
        page.LinkVideoText[i].assign("Video text");
        page.LinkText[i].assign(text);
    }
    files.writePage(1, page);
    files.writeStyle(101, themeStyleOf(1, true));
    files.writeStyle(112, themeStyleOf(2, true));
    files.writeStyle(113, themeStyleOf(3, true));

    // Each product gets its own style record under the same number as the product.
    for (int r = 1; r <= SiteFiles::kProductCount; ++r) {
        ProductRecord product;
        product.ProductName.assign(numbered("Product ", r, ""));
        product.Description.assign("A fine product");
        product.QuantityPerUnit = 1;
        product.UnitPrice.scaled = 125000;
        // Two products share each picture: r = 1 and 2 use p1.jpg, and r = 29 and 30 use p15.jpg.
        product.ProductImage.assign(numbered("C:\\Pictures\\p", (r + 1) / 2, ".jpg"));
        product.BodyText.assign(text);
        product.ImageText.assign("Picture text");
        product.VideoText.assign("Video text");
        files.writeProduct(r, product);
        // Themes rotate by r % 3 + 1 (r = 1 gives THEME02, r = 3 gives THEME01), and every fifth
        // product is left off the home page.
        files.writeStyle(r, themeStyleOf(r % 3 + 1, r % 5 != 0));
    }
}

}  // namespace tarvomen::testing
