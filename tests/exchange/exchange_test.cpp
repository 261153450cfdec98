/*
 * Drives the command-line init, export, import and set commands against a demo shop on a temporary
 * drive, and judges each run by the bytes of its three record files. SetUp makes the demo shop and
 * snapshots those files, concatenated, into records. Tests export through exported, change the
 * text, and import it back through import, which writes the document to a file and passes that
 * path ahead of any options. A test that changes the files on purpose takes the snapshot again
 * before its round trip. The tests check that refused input leaves every byte as it was, and that
 * a round trip reports no change.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "cli/cli_runner.hpp"
#include "exchange/shop_export.hpp"
#include "exchange/shop_import.hpp"
#include "support/temp_drive.hpp"

namespace tarvomen::exchange {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::runCli;
using testing::writeFile;

// The demo shop on a temporary drive, exported and imported through the command line.
class ExchangeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // ASSERT inside SetUp ends the test if the demo shop cannot be made, so no test runs
        // against an empty drive.
        ASSERT_EQ(runCli(drive, cli::runInit, {"--demo"}).status, cli::kExitOk);
        records = recordBytes();
    }

    std::string recordBytes() const {
        std::string all;
        // The files are joined in a fixed order, so a change to any one of them makes the
        // comparison fail.
        for (const char* name : {"Qvprofile.txt", "Qvdetail.txt", "Qvmp.txt"}) {
            all += readFile(temp / ("Program Files/Tarvomen/" + std::string(name)));
        }
        return all;
    }

    std::string exported(std::vector<std::string> args = {}) {
        const auto run = runCli(drive, cli::runExport, std::move(args));
        // EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
        // returns a value; the output is returned even after a failure.
        EXPECT_EQ(run.status, cli::kExitOk) << run.err;
        return run.out;
    }

    testing::CliRun import(const std::string& document, std::vector<std::string> options = {}) {
        const fs::path file = temp.path() / "shop.in";
        writeFile(file, document);
        // The document path is put first, ahead of options such as --dry-run.
        options.insert(options.begin(), file.string());
        return runCli(drive, cli::runImport, options);
    }

    testing::TempDrive temp;
    // Declared after temp, so it is built from a temporary path that already exists; members are
    // initialised in declaration order.
    Drive drive{temp.path()};
    std::string records;
};

TEST_F(ExchangeTest, ARoundTripLeavesTheRecordFilesByteIdentical) {
    // Both formats run on the same drive; as each import changes nothing, the second format starts
    // from the same bytes as the first.
    for (const char* format : {"json", "csv"}) {
        SCOPED_TRACE(format);
        const auto run = import(exported({"--format", format, "--with-password"}));
        EXPECT_EQ(run.status, cli::kExitOk) << run.err;
        EXPECT_EQ(run.out, "0 fields changed.\n");
        // Comparing with == inside EXPECT_TRUE keeps the whole record bytes out of the failure
        // message, which EXPECT_EQ would print.
        EXPECT_TRUE(recordBytes() == records);
    }
}

TEST_F(ExchangeTest, JsonHoldsTheWholeShopWithNumbersAsNumbersAndNoPasswordUnlessAsked) {
    const auto shop = nlohmann::json::parse(exported());
    EXPECT_EQ(shop["page"]["Heading"], "Driftwood & Fern Gift Shop");
    EXPECT_FALSE(shop["page"].contains("FtpPassword"));
    EXPECT_EQ(shop["products"].size(), 30u);
    // Prices and quantities leave as JSON numbers, not strings; products and styles are objects
    // keyed by record number.
    EXPECT_EQ(shop["products"]["1"]["UnitPrice"], 18.5);
    EXPECT_EQ(shop["products"]["1"]["QuantityPerUnit"], 1);
    EXPECT_EQ(shop["styles"].size(), kStyleRecordNumbers.size());
    EXPECT_TRUE(shop["styles"]["101"]["StyleIndex"].is_array());
    // The export carries FtpPassword only when --with-password is given.
    EXPECT_TRUE(
        nlohmann::json::parse(exported({"--with-password"}))["page"].contains("FtpPassword"));

    // Imported without the password, the stored one stays.
    ASSERT_EQ(runCli(drive, cli::runSet, {"page", "FtpPassword=s3cret"}).status, cli::kExitOk);
    // This document was exported without the password, so it has no FtpPassword and the stored one
    // must outlast the import.
    auto changed = nlohmann::json::parse(exported());
    changed["page"]["Title"] = "Gifts from the Coast";
    ASSERT_EQ(import(changed.dump()).status, cli::kExitOk);
    const auto after = nlohmann::json::parse(exported({"--with-password"}))["page"];
    EXPECT_EQ(after["Title"], "Gifts from the Coast");
    EXPECT_EQ(after["FtpPassword"], "s3cret");

    // A changed password is listed masked, as `show` shows it.
    changed["page"]["FtpPassword"] = "n3w-s3cret";
    // The key is now present with a new value, so it counts as one change; --dry-run lists it
    // without writing and masks both sides.
    const auto listed = import(changed.dump(), {"--dry-run"});
    EXPECT_EQ(listed.out,
              "page, FtpPassword: \"********\" -> \"********\"\n1 field would change.\n");
}

TEST_F(ExchangeTest, ChangesAreStoredByTheEditorsRulesAndListedFieldByField) {
    std::string csv = exported({"--format", "csv"});
    // The demo shop's row for product 2: number, name, the description quoted around its comma,
    // quantity, price.
    const std::string from = "2,Lighthouse Candle,\"Striped pillar candle, 40 hours\",1,14.95,";
    ASSERT_NE(csv.find(from), std::string::npos);
    // The new row has blanks around the name, a comma and doubled quote marks inside the
    // description, a new quantity and a new price.
    csv.replace(csv.find(from), from.size(),
                "2,  Lighthouse Lamp  ,\"Striped, \"\"tall\"\"\",2,8.95,");

    const auto dry = import(csv, {"--dry-run"});
    EXPECT_EQ(dry.status, cli::kExitOk) << dry.err;
    EXPECT_TRUE(recordBytes() == records);
    // The report gives the stored forms: the name keeps its leading blanks and loses its trailing
    // ones, and each doubled quote mark becomes a single one.
    EXPECT_EQ(dry.out,
              "row 3 (product 2), ProductName: \"Lighthouse Candle\" -> \"  Lighthouse Lamp\"\n"
              "row 3 (product 2), Description: \"Striped pillar candle, 40 hours\" -> "
              "\"Striped, \"tall\"\"\n"
              "row 3 (product 2), QuantityPerUnit: \"1\" -> \"2\"\n"
              "row 3 (product 2), UnitPrice: \"14.95\" -> \"8.95\"\n"
              "4 fields would change.\n");

    ASSERT_EQ(import(csv).status, cli::kExitOk);
    // Opens the files afresh on each call, so each read sees what the files hold at that moment.
    const auto product2 = [&] {
        SiteFiles files;
        files.openAll(drive);
        return files.readProduct(2);
    };
    const ProductRecord imported = product2();
    // 8.95 is stored as 89500, the price times 10000.
    EXPECT_EQ(imported.UnitPrice.scaled, 89500);
    // The same bytes as `set` stores for these values: setting them again changes nothing.
    const auto set =
        runCli(drive, cli::runSet,
               {"product", "2", "ProductName=  Lighthouse Lamp  ", "Description=Striped, \"tall\"",
                "QuantityPerUnit=2", "UnitPrice=8.95"});
    ASSERT_EQ(set.status, cli::kExitOk) << set.err;
    // Setting the same values through set leaves the record as the import left it, so both store
    // by the same rules.
    EXPECT_TRUE(product2() == imported);
}

TEST_F(ExchangeTest, ARefusedValueNamesItsRecordAndFieldAndNothingIsWritten) {
    struct Case {
        const char* name;
        std::string document;
        const char* message;  // the start of the refusal
    };
    const std::string json = exported();
    const auto withProduct = [&](const char* field, nlohmann::json value) {
        auto shop = nlohmann::json::parse(json);
        // The page title changes ahead of the bad product field, so an import that stopped halfway
        // would show in the byte comparison.
        shop["page"]["Title"] = "Changed first, so a partial import would show";
        shop["products"]["30"][field] = value;
        return shop.dump();
    };
    std::string csv = exported({"--format", "csv"});
    // The demo price 14.95 becomes a quoted "8,95", a decimal comma inside one CSV field.
    csv.replace(csv.find(",14.95,"), 7, ",\"8,95\",");
    const Case cases[] = {
        {"a quantity that is not a number", withProduct("QuantityPerUnit", "two"),
         "product 30, QuantityPerUnit: "},
        {"an unknown field", withProduct("Colour", "red"), "product 30, Colour: "},
        {"a French decimal comma in a spreadsheet", csv, "row 3 (product 2), UnitPrice: "},
        {"a document that is neither", "{\"page\": ", "The JSON document cannot be read"},
        {"a price below zero", withProduct("UnitPrice", -5), "product 30, UnitPrice: "},
        {"a quantity below zero", withProduct("QuantityPerUnit", "-1"),
         "product 30, QuantityPerUnit: "},
        {"a record number other than the one a save sets", withProduct("RecordNo", 7),
         "product 30, RecordNo: the program sets this field; it will hold \"0\", not \"7\"."},
    };
    // Each case must end with the usage status, a message that opens with the record and field,
    // and unchanged record files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = import(c.document);
        EXPECT_EQ(run.status, cli::kExitUsage);
        // rfind from position 0 can match only at the start, so this checks that the error begins
        // with the expected text.
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_TRUE(recordBytes() == records);
    }
}

// What an export never holds is refused where it stands, before anything is built or written.
TEST_F(ExchangeTest, JsonThatNoExportHoldsIsRefusedWithItsPlace) {
    struct Case {
        const char* name;
        std::string document;
        const char* message;  // a part of the message
    };
    const std::string json = exported();
    // A shop nests at most four levels, so the 50,000-deep case is refused at its fifth bracket,
    // column 5. The second case has five levels: the outer object, products, "1", the StyleIndex
    // list and the inner list.
    const Case cases[] = {
        {"nested 50,000 deep", std::string(50000, '[') + std::string(50000, ']'),
         "nested deeper than a shop (4 levels of objects and lists) at line 1, column 5"},
        {"nested one level more than a shop", "{\"products\": {\"1\": {\"StyleIndex\": [[1]]}}}",
         "nested deeper than a shop"},
        {"bytes after a NUL", json + std::string(1, '\0') + "{\"page\": {\"Title\": \"x\"}}",
         "a NUL byte at line "},
        {"a key given twice", "{\"page\": {\"Title\": \"a\",\n  \"Title\": \"b\"}}",
         "\"Title\" is given twice in one object (line 2, column 9)"},
        {"a second document after the first", json + "{}", "expected end of input"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = import(c.document);
        EXPECT_EQ(run.status, cli::kExitUsage);
        EXPECT_EQ(run.err.rfind("The JSON document cannot be read: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(recordBytes() == records);
    }
}

// Moving a shop: export, a new drive, import; the record files come out byte for byte the same.
TEST_F(ExchangeTest, AShopMovedToANewDriveHasByteIdenticalRecordFiles) {
    // The export includes FtpPassword, which a plain export leaves out.
    const std::string shop = exported({"--with-password"});
    testing::TempDrive newTemp;
    Drive newDrive{newTemp.path()};
    // The new drive gets a plain init without the demo shop, so every record byte must come from
    // the import.
    ASSERT_EQ(runCli(newDrive, cli::runInit, {}).status, cli::kExitOk);
    // The document is written under the old drive's temporary folder, and the import is given its
    // full path.
    const fs::path file = temp.path() / "shop.json";
    writeFile(file, shop);
    const auto run = runCli(newDrive, cli::runImport, {file.string()});
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    for (const char* name : {"Qvprofile.txt", "Qvdetail.txt", "Qvmp.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = "Program Files/Tarvomen/" + std::string(name);
        EXPECT_TRUE(readFile(newTemp / path) == readFile(temp / path));
    }
    // A second import of the same document finds nothing left to change.
    EXPECT_EQ(runCli(newDrive, cli::runImport, {file.string()}).out, "0 fields changed.\n");
}

// Every storable price leaves as it is stored and comes back as no change, in both forms.
TEST_F(ExchangeTest, PricesRoundTripExactly) {
    // Seven scaled prices, both int64 limits among them, are written to products 1 to 7.
    const std::int64_t prices[] = {INT64_MAX, INT64_MIN, 12345678901230001, 1, -1, 125000, 0};
    {
        // Written through SiteFiles directly, inside a block, so the files object is gone before
        // the snapshot below reads the bytes.
        SiteFiles files;
        files.openAll(drive);
        for (std::size_t i = 0; i < std::size(prices); ++i) {
            ProductRecord product = files.readProduct(static_cast<int>(i) + 1);
            product.UnitPrice = Currency{prices[i]};
            files.writeProduct(static_cast<int>(i) + 1, product);
        }
    }
    records = recordBytes();
    const std::string json = exported();
    // A price is the stored integer over 10000, written out digit for digit: 9223372036854775807
    // gives 922337203685477.5807. 12345678901230001 is odd and above 2^53, so a double cannot hold
    // it, and only exact digits give 1234567890123.0001.
    EXPECT_NE(json.find("\"UnitPrice\": 922337203685477.5807,"), std::string::npos);
    EXPECT_NE(json.find("\"UnitPrice\": -922337203685477.5808,"), std::string::npos);
    EXPECT_NE(json.find("\"UnitPrice\": 1234567890123.0001,"), std::string::npos);
    for (const std::string& document : {json, exported({"--format", "csv"})}) {
        const auto run = import(document);
        EXPECT_EQ(run.out, "0 fields changed.\n") << run.err;
        EXPECT_TRUE(recordBytes() == records);
    }
}

// The report gives each value as it will be stored, and a value stored as before is no change.
TEST_F(ExchangeTest, ValuesAreReportedAsTheyWillBeStored) {
    auto shop = nlohmann::json::parse(exported());
    // The quantity 1.5 is rounded to 2. 5e-05 is half of the 0.0001 step and is stored as 0. The
    // 45-character name is cut to the 40 characters the field holds.
    shop["products"]["1"]["QuantityPerUnit"] = 1.5;
    shop["products"]["1"]["UnitPrice"] = 5e-05;
    shop["products"]["1"]["ProductName"] = std::string(45, 'n');
    const auto run = import(shop.dump());
    ASSERT_EQ(run.status, cli::kExitOk) << run.err;
    EXPECT_NE(run.out.find("product 1, QuantityPerUnit: \"1\" -> \"2\"\n"), std::string::npos);
    EXPECT_NE(run.out.find("product 1, UnitPrice: \"18.5\" -> \"0\"\n"), std::string::npos);
    EXPECT_NE(run.out.find("product 1, ProductName: \"Sea Glass Mug\" -> \"" +
                           std::string(40, 'n') + "\"\n"),
              std::string::npos)
        << run.out;
    // The cut goes to stderr as a warning, and the import still succeeds.
    EXPECT_EQ(run.err,
              "tarvomen-cli: product 1, ProductName: longer than the field; stored cut to its "
              "first 40 characters.\n");
    // Values are compared in their stored forms, so the rounded and cut values count as no change
    // the second time.
    const auto again = import(shop.dump());
    EXPECT_EQ(again.out, "0 fields changed.\n");
}

// Texts a spreadsheet would run as formulas leave with a leading ' and come back without it.
TEST_F(ExchangeTest, CsvGuardsFormulasAndTheRoundTripHolds) {
    // The names begin with =, +, -, @, a tab or a carriage return, and two already begin with '.
    const char* names[] = {
        "=HYPERLINK(\"x\")", "+1", "-2", "@SUM(A1)", "'=x", "'Tis", "\t=1+2", "\r=1+2"};
    for (std::size_t i = 0; i < std::size(names); ++i) {
        ASSERT_EQ(runCli(drive, cli::runSet,
                         {"product", std::to_string(i + 1), std::string("ProductName=") + names[i]})
                      .status,
                  cli::kExitOk);
    }
    records = recordBytes();
    const std::string csv = exported({"--format", "csv"});
    // Each guarded row gains one leading ', so "'=x" leaves as "''=x"; "'Tis" leaves as it is.
    for (const char* row :
         {"\n1,\"'=HYPERLINK(\"\"x\"\")\",", "\n2,\"'+1\",", "\n3,\"'-2\",", "\n4,\"'@SUM(A1)\",",
          "\n5,\"''=x\",", "\n6,\"'Tis\",", "\n7,\"'\t=1+2\",", "\n8,\"'\r=1+2\","}) {
        EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << csv;
    }
    // The import removes only what the export added, so the record bytes come back unchanged.
    const auto run = import(csv);
    EXPECT_EQ(run.out, "0 fields changed.\n") << run.err;
    EXPECT_TRUE(recordBytes() == records);
}

TEST_F(ExchangeTest, AnExportWithThePasswordIsOwnerOnly) {
    // Under umask 022 a new file would keep read bits for group and others, so their absence shows
    // the export cleared them; the old mask is kept to be put back after the loop.
    const mode_t umask = ::umask(022);
    for (const bool withPassword : {true, false}) {
        const fs::path file = temp.path() / (withPassword ? "with.json" : "without.json");
        std::vector<std::string> args = {file.string()};
        if (withPassword) args.push_back("--with-password");
        ASSERT_EQ(runCli(drive, cli::runExport, args).status, cli::kExitOk);
        const auto others = fs::perms::group_all | fs::perms::others_all;
        // Only the export holding the password must have no group or other permission bits.
        EXPECT_EQ((fs::status(file).permissions() & others) == fs::perms::none, withPassword);
    }
    ::umask(umask);
}

}  // namespace
}  // namespace tarvomen::exchange
