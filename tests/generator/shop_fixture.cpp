/*
 * Sets up a shop on a temporary drive for the generator tests and reads back what a run leaves
 * there. The constructor lays out the drive, opens the record files in the app state and calls
 * FillColorText. Tests then write page, product and style records and media files, select the home
 * page, and generate. generate hands over the drive, the open files and the page record held in
 * state, then stores the returned media count back in state. The read-back helpers return sorted
 * names or path-keyed maps, so whole trees compare without depending on directory order.
 */
#include "shop_fixture.hpp"

#include <algorithm>

#include "platform/cp1252.hpp"
#include "store/style_ops.hpp"
#include "support/full_shop.hpp"

namespace fs = std::filesystem;

namespace tarvomen::testing {

// Members are built in declaration order (temp, drive, messages, shell, state), so temp's path and
// the addresses of messages and shell already exist when drive and state are constructed from
// them.
TestShop::TestShop()
    : drive(temp.path()),
      state(drive, Services{&messages, &shell, &testFonts(), nullptr, nullptr}) {
    temp.layOut();
    // The drive is laid out first, and then the record files are opened on it; the home page can
    // only be read back after this.
    state.files.openAll(drive);
    FillColorText(state);
}

void TestShop::addMedia(std::string_view windowsPath) {
    // The path is converted from CP1252 to UTF-8 before the drive resolves it. The file's bytes
    // are the unconverted Windows path, so a copied medium can be matched against the path written
    // into a record.
    writeFile(drive.resolve(cp1252::toUtf8(windowsPath)), windowsPath);
}

void TestShop::writePage(const PageRecord& page) {
    // Pages always go to record 1, the record selectHomePage reads back.
    state.files.writePage(1, page);
}

void TestShop::writeProduct(int record, const ProductRecord& product) {
    state.files.writeProduct(record, product);
}

void TestShop::writeStyle(int record, const StyleRecord& style) {
    state.files.writeStyle(record, style);
}

void TestShop::selectHomePage() {
    // The page and record 1 are placed in state before GetMediaParm runs, because it is given the
    // whole state to read the style from.
    state.Page = state.files.readPage(1);
    state.Selection.PageKind = PageType::Home;
    state.Selection.CurrentRecord = 1;
    currentStyle = GetMediaParm(state);
}

generator::GenerationResult TestShop::generate() {
    return generate(state.Selection);
}

generator::GenerationResult TestShop::generate(const PageSelection& page) {
    generator::GenerationResult result =
        generator::Generate(generator::Shop{drive, state.files, state.Page}, page, state.Run,
                            {state.LangInd, state.MediaSeq, currentStyle});
    // Keeping the returned count means a second generate in the same test continues the media
    // numbering instead of starting again from the earlier value.
    state.MediaSeq = result.mediaSeq;
    return result;
}

std::string TestShop::read(std::string_view relative) const {
    return readFile(temp / relative);
}

bool TestShop::exists(std::string_view relative) const {
    return fs::exists(temp / relative);
}

std::string TestShop::dataListing() const {
    std::vector<std::string> names;
    // directory_iterator throws filesystem_error if the Data folder is absent, so this is only for
    // runs that wrote one.
    for (const auto& entry : fs::directory_iterator(temp / "Tarvomen" / "Data")) {
        names.push_back(entry.path().filename().string());
    }
    // Sorting removes the filesystem's listing order, so the listing compares as a fixed string.
    std::sort(names.begin(), names.end());
    std::string listing;
    for (const auto& name : names) {
        listing += name + ": " + readFile(temp / "Tarvomen" / "Data" / name) + "\n";
    }
    return listing;
}

std::vector<std::string> TestShop::siteEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp / "Tarvomen")) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::map<std::string, std::string> TestShop::siteTree() const {
    std::map<std::string, std::string> tree;
    const fs::path site = temp / "Tarvomen";
    for (const auto& entry : fs::recursive_directory_iterator(site)) {
        const std::string relative = entry.path().lexically_relative(site).string();
        // std::map orders keys by path string, so two trees compare equal whatever order the
        // recursive walk visited them in.
        tree[relative] = entry.is_directory() ? "<folder>" : readFile(entry.path());
    }
    return tree;
}

std::vector<std::string> TestShop::driveEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(temp.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

ProductRecord product(std::string_view name, std::string_view description, std::int16_t quantity,
                      std::int64_t scaledPrice, std::string_view image) {
    ProductRecord record;
    record.ProductName.assign(name);
    record.Description.assign(description);
    record.QuantityPerUnit = quantity;
    // The price is stored as its scaled integer, so callers pass the already scaled amount.
    record.UnitPrice.scaled = scaledPrice;
    record.ProductImage.assign(image);
    return record;
}

StyleRecord style(bool listedOnHomePage) {
    return plainStyle(listedOnHomePage);
}

StyleRecord themeStyle(bool listedOnHomePage) {
    return themeStyleOf(1, listedOnHomePage);
}

void addTheme(TestShop& shop) {
    // These are seven file names, one for each medium themeStyle refers to; each file is created
    // with its own full path as content.
    for (const char* name : {"BACKGD01.GIF", "BANNER01.JPG", "HRULER01.GIF", "IMAGES01.JPG",
                             "CONTRL01.GIF", "SOUNDS01.WAV", "VIDEO01.AVI"}) {
        shop.addMedia(std::string(kTheme) + name);
    }
}

}  // namespace tarvomen::testing
