// init, show and set: laying out a drive and reading and writing record fields by name.
#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.hpp"
#include "cli/console_services.hpp"
#include "cli/demo_shop.hpp"
#include "shell/first_start.hpp"
#include "store/field_rules.hpp"
#include "store/field_text.hpp"
#include "store/site_paths.hpp"
#include "store/style_ops.hpp"

namespace tarvomen::cli {
namespace {

// The three kinds of record that show and set address; there is one page record, always number 1.
enum class RecordKind { Page, Product, Style };

// The record named by the arguments, and where its Field=Value assignments begin: index 1 after
// page, 2 after product N or style N.
struct Target {
    RecordKind kind;
    int number = 1;
    std::size_t firstAssignment = 1;  // index of the first argument after the target
};

// Reads the first one or two arguments. Products run 1 to 30. Styles pass a 1 to 113 range check
// and are then narrowed to 1 to 30, 101, 112 and 113, so style 50 is refused by the second check.
// A missing number or any other first word is a usage error.
Target parseTarget(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("name a record: page, product N or style N.");
    if (args[0] == "page") return {RecordKind::Page, 1, 1};
    if (args[0] == "product" || args[0] == "style") {
        if (args.size() < 2) throw UsageError(args[0] + " needs a record number.");
        if (args[0] == "product") {
            return {RecordKind::Product, parseNumberArgument(args[1], 1, 30, "The product number"),
                    2};
        }
        const int n = parseNumberArgument(args[1], 1, 113, "The style record number");
        if (n > 30 && n != 101 && n != 112 && n != 113) {
            throw UsageError(
                "style records are 1 to 30 (products), 101 (home page), 112 and 113 "
                "(link pages), not " +
                args[1] + ".");
        }
        return {RecordKind::Style, n, 2};
    }
    throw UsageError("unknown record \"" + args[0] + "\": use page, product N or style N.");
}

// Selects the page whose style record is `recordNo` (checked by parseTarget).
void selectStylePage(AppState& state, int recordNo) {
    if (const auto page = SelectionOfStyleRecord(recordNo)) state.Selection = *page;
}

// `Name: value` lines of a record, with control characters escaped, as the values reach a
// terminal; texts without their blanks, the FTP password masked unless `showPassword`.
template <class Record>
void print(std::ostream& out, const Record& record, bool showPassword) {
    // Each field is turned to text, but only Text fields are trimmed, masked and escaped; other
    // kinds print as fields::text gives them. The mask comes before escaping, and an empty
    // password stays empty, so the output still shows that none is set.
    fields::forEach(record, [&](const fields::Field& field, const auto& stored) {
        std::string value = fields::text(stored);
        if (field.kind == fields::Kind::Text) {
            value = std::string(trimBlanks(value));
            if (field.name == "FtpPassword" && !showPassword && !value.empty()) value = "********";
            value = escapeControls(value);
        }
        out << field.name << ": " << value << "\n";
    });
}

}  // namespace

// With --demo the demo setup runs instead of the plain layout.
int runInit(Context& context) {
    if (context.arguments<InitArguments>().demo) return runInitDemo(context);
    return layOutDrive(context);
}

// Lays out the program folder with the sample themes, then creates the five folders in order. The
// first folder that cannot be created stops the command with an Error before any record file is
// opened.
int layOutDrive(Context& context) {
    Drive& drive = context.state.drive;
    shell::layOutProgramFolder(
        drive, shell::sampleMediaFolder());  // the sample themes, where they are found
    for (const char* folder : {paths::kProgramFolder, paths::kTestPageFolder, paths::kBackupFolder,
                               paths::kMediaFolder, paths::kSiteFolder}) {
        if (!drive.makeDirectories(folder)) {
            throw Error(std::string("Cannot create the folder ") + folder + ".");
        }
    }
    context.openSiteFiles();  // creates the three record files
    context.out << "Drive laid out in " << drive.root().string() << "\n";
    return kExitOk;
}

int runShow(Context& context) {
    const auto& arguments = context.arguments<ShowArguments>();
    const std::vector<std::string>& args = arguments.record;
    const bool showPassword = arguments.showPassword;
    const Target target = parseTarget(args);
    // Nothing may follow the target: show product 3 Name has three arguments against a first
    // assignment index of 2 and is refused.
    if (args.size() > target.firstAssignment) {
        throw UsageError("show takes no further arguments.");
    }
    // --show-password with a product or style is a usage error rather than being ignored.
    if (showPassword && target.kind != RecordKind::Page) {
        throw UsageError("--show-password goes with show page.");
    }
    // The record files are opened only once the arguments are valid, so a usage error touches no
    // file.
    context.openSiteFiles();
    AppState& state = context.state;
    switch (target.kind) {
        case RecordKind::Page: {
            const PageRecord page = state.files.readPage(1);
            print(context.out, page, showPassword);
            break;
        }
        case RecordKind::Product: {
            const ProductRecord product = state.files.readProduct(target.number);
            print(context.out, product, showPassword);
            break;
        }
        case RecordKind::Style: {
            const StyleRecord style = state.files.readStyle(target.number);
            print(context.out, style, showPassword);
            break;
        }
    }
    return kExitOk;
}

// Applies each Field=Value in order to one in-memory copy of the record and writes it once at the
// end. A refused value throws before the write, leaving the stored record as it was. A field given
// twice takes its last value.
int runSet(Context& context) {
    const std::vector<std::string>& args = context.arguments<SetArguments>().recordAndValues;
    const Target target = parseTarget(args);
    if (args.size() <= target.firstAssignment) {
        throw UsageError("give at least one Field=Value.");
    }
    context.openSiteFiles();
    AppState& state = context.state;
    // All assignments are checked before anything is written.
    PageRecord page;
    ProductRecord product;
    StyleRecord style;
    // Only the named record is read; the other two stay default-built and are never written.
    if (target.kind == RecordKind::Page) page = state.files.readPage(1);
    if (target.kind == RecordKind::Product) product = state.files.readProduct(target.number);
    // A style record is reached through its page: the page is selected in the state first, and
    // GetMediaParm and PutMediaParm then work from that state.
    if (target.kind == RecordKind::Style) {
        selectStylePage(state, target.number);
        style = GetMediaParm(state);
    }
    // Pairs of field name and width for values cut to fit. They are reported only after the write,
    // so no cut is reported for a record that a later refusal left unwritten.
    std::vector<std::pair<std::string, std::size_t>> cuts;  // told once all values are taken
    for (std::size_t i = target.firstAssignment; i < args.size(); ++i) {
        const std::string& assignment = args[i];
        // Splits at the first '=', so the value may itself hold '=': Name=a=b stores a=b. A
        // missing '=' or an empty field name (=x) is refused; an empty value (Name=) is passed on
        // to the field rules.
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos || equals == 0) {
            throw UsageError("expected Field=Value, not \"" + assignment + "\".");
        }
        const std::string field = assignment.substr(0, equals);
        const std::string value = assignment.substr(equals + 1);
        // The editors' field rules; a value they refuse is refused input here.
        const auto stored = [&]() -> Result<fields::CutToWidth> {
            switch (target.kind) {
                case RecordKind::Page:
                    return fields::storeField(state, page, field, value);
                case RecordKind::Product:
                    return fields::storeField(state, product, field, value);
                // Style leaves the switch so that the return after it covers that case and every
                // path of the lambda returns.
                case RecordKind::Style:
                    break;
            }
            return fields::storeField(state, style, field, value);
        }();
        if (!stored) throw UsageError(stored.refusal().message);
        const fields::CutToWidth cut = *stored;
        // A non-empty CutToWidth carries the width the value was cut to.
        if (cut) cuts.emplace_back(field, *cut);
    }
    // The record's name for the reports: page, or for example product 3 or style 101.
    const std::string record = target.kind == RecordKind::Page
                                   ? std::string("page")
                                   : (target.kind == RecordKind::Product ? "product " : "style ") +
                                         std::to_string(target.number);
    switch (target.kind) {
        case RecordKind::Page:
            state.files.writePage(1, page);
            break;
        case RecordKind::Product:
            fields::setRecordNo(product, target.number);  // as the product editor saves it
            state.files.writeProduct(target.number, product);
            break;
        case RecordKind::Style:
            PutMediaParm(state, style);
            break;
    }
    for (const auto& [field, width] : cuts) reportCut(context, record, field, width);
    return kExitOk;
}

}  // namespace tarvomen::cli
