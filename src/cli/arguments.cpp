/*
 * Declares each subcommand's command-line options and positionals through CLI11, each bound to a
 * field of that subcommand's arguments struct. Numeric options share one validator built on
 * parseNumberArgument, so a refused value gets the same message as elsewhere. The run options of a
 * whole-site generation are declared for generate and again for publish, where they depend on
 * --generate. publish also keeps --generate, --undo and --test apart.
 */
#include "cli/arguments.hpp"

#include <CLI/CLI.hpp>

#include "cli/cli.hpp"

namespace tarvomen::cli {
namespace {

// A whole number from `low` to `high`, refused as parseNumberArgument refuses it, naming `what`.
CLI::Validator numberFrom(int low, int high, const std::string& what) {
    // CLI11 takes an empty string as acceptance and any other string as the refusal message, so
    // the UsageError text from parseNumberArgument is passed through as it is; the validator's
    // description is left empty.
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            try {
                parseNumberArgument(text, low, high, what);
                return {};
            } catch (const UsageError& refusal) {
                return refusal.what();
            }
        },
        "");
}

// --open, taken by generate, preview and link.
void declareOpen(CLI::App& app, bool& open) {
    app.add_flag("--open", open,
                 "show the page written in the browser through the preview server, which then "
                 "serves until Ctrl-C");
}

// The run options of a whole-site generation; with `needed`, each goes only with that option.
void declareRunOptions(CLI::App& app, RunOptionFlags& run, CLI::Option* needed = nullptr) {
    // With needed, each help text ends in the needed option's name, such as " (with --generate)".
    const std::string with = needed ? " (with " + needed->get_name() + ")" : "";
    for (CLI::Option* option : {
             app.add_flag("--boxed", run.boxed, "Boxed product links, not Normal" + with),
             app.add_flag("--from-detail", run.fromDetail,
                          "link colours From Detail, not From Profile" + with),
             app.add_flag("--shopcart", run.shopCart, "ShopCart On: the order form" + with),
         }) {
        // needs makes CLI11 refuse the flag unless needed is also given; without needed, as for
        // generate, the flags stand alone.
        if (needed) option->needs(needed);
    }
}

}  // namespace

void InitArguments::declare(CLI::App& app) {
    CLI::Option* demoOption = app.add_flag("--demo", demo, "add the demo shop");
    // --force is refused unless --demo is also given.
    app.add_flag("--force", force, "replace a shop already on the drive (with --demo)")
        ->needs(demoOption);
}

void ShowArguments::declare(CLI::App& app) {
    // Required, so show always has a record to show.
    app.add_option("RECORD", record, "page, product N (1-30) or style N")->required();
    app.add_flag("--show-password", showPassword, "show page: the FTP password unmasked");
}

void SetArguments::declare(CLI::App& app) {
    app.add_option("RECORD", recordAndValues,
                   "page, product N (1-30) or style N, then one Field=Value or more")
        ->required();
}

void ServeArguments::declare(CLI::App& app) {
    // The range is checked on the text through numberFrom, before the value reaches port.
    app.add_option("--port", port, "the port to listen on, 0 to 65535 (any free one unless given)")
        ->type_name("N")
        ->check(numberFrom(0, 65535, "The port"));
}

void GenerateArguments::declare(CLI::App& app) {
    declareRunOptions(app, run);
    declareOpen(app, open);
}

void PreviewArguments::declare(CLI::App& app) {
    // Checked to lie from 1 to 30 before the value reaches the command.
    app.add_option("N", product, "the product, 1 to 30")
        ->required()
        ->check(numberFrom(1, 30, "The product number"));
    declareOpen(app, open);
}

void LinkArguments::declare(CLI::App& app) {
    app.add_option("N", linkNo, "the link page, 2 or 3")
        ->required()
        ->check(numberFrom(2, 3, "The link page"));
    declareOpen(app, open);
}

void PublishArguments::declare(CLI::App& app) {
    app.add_flag("--allow-plain-ftp", allowPlainFtp,
                 "log in without encryption where the server offers none");
    app.add_flag("--dry-run", dryRun,
                 "list what would be sent and deleted, and the files changed on the server; "
                 "change nothing there");
    app.add_flag("--overwrite-remote-changes", overwriteRemoteChanges,
                 "replace (or delete) the files changed on the server since they were published");
    app.add_option("--connections", connections,
                   "send over at most N FTP connections at once, 1 to 16 (4)")
        ->type_name("N")
        ->check(numberFrom(1, 16, "The number of connections"));
    app.add_option("--accept-certificate", acceptedFingerprint,
                   "trust the certificate or SSH host key with this fingerprint")
        ->type_name("SHA256");
    // Kept so that the run options below can depend on it and the exclusions can name it.
    CLI::Option* generateOption = app.add_flag(
        "--generate", generate, "generate the whole site first with the run options given");
    declareRunOptions(app, run, generateOption);
    CLI::Option* undoOption =
        app.add_flag("--undo", undo, "put the version published before back on the server");
    CLI::Option* testOption = app.add_flag(
        "--test", test, "log in, store and remove a test file; send nothing of the site");
    // Together with the next line, this excludes every pair among --generate, --undo and --test,
    // so at most one of the three is accepted.
    generateOption->excludes(undoOption)->excludes(testOption);
    undoOption->excludes(testOption);
}

void CheckArguments::declare(CLI::App& app) {
    app.add_flag("--json", json, "print the findings as one JSON document");
    // The bounds, 1 to 2,000,000,000 bytes, are ints, as numberFrom takes them.
    app.add_option("--limit", sizeLimit, "name pages and media above this size (1 MiB)")
        ->type_name("BYTES")
        ->check(numberFrom(1, 2'000'000'000, "The size limit (bytes)"));
}

void ExportArguments::declare(CLI::App& app) {
    app.add_option("--format", format, "json: the whole shop; csv: the products")
        ->type_name("json|csv")
        ->check(CLI::IsMember({"json", "csv"}).description(""));
    app.add_flag("--with-password", withPassword,
                 "include the FTP password (the file is then owner-only)");
    // Optional, unlike the FILE of import.
    app.add_option("FILE", file, "the file to write (standard output unless given, or -)");
}

void ImportArguments::declare(CLI::App& app) {
    app.add_option("FILE", file, "an export, JSON or CSV (- for standard input)")->required();
    app.add_flag("--dry-run", dryRun, "print what would change, field by field; store nothing");
}

}  // namespace tarvomen::cli
