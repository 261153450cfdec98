#pragma once

#include <any>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.hpp"
#include "platform/error.hpp"
#include "store/app_state.hpp"

namespace tarvomen::publish {
class PreviewingShell;
}

namespace tarvomen::cli {

// Wrong use of the command line found by a command itself (a record number out of range): the
// message is printed with the usage and the exit status is 2.
class UsageError : public Error {
  public:
    using Error::Error;
};

// Exit statuses, as --help states them.
inline constexpr int kExitOk = 0;       // done
inline constexpr int kExitFailure = 1;  // the work failed: a record file could not be read or
                                        // written, a page or medium was not written, nothing to
                                        // publish, the program's own refusals ("Enter Link2 in
                                        // PROFILE first!")
inline constexpr int kExitUsage = 2;    // wrong use of the command line or refused input

// Declares a command's options and arguments on its CLI::App (cli/arguments.hpp) and returns
// what parsing fills, for Context::parsed.
using CommandDeclaration = std::any (*)(CLI::App&);

// Parses `args` as a command's arguments declared by `declare`; throws UsageError for wrong use.
std::any parseArguments(CommandDeclaration declare, const std::vector<std::string>& args);

struct Context {
    AppState& state;
    std::vector<std::string> args;  // the command's own arguments
    std::ostream& out;
    std::ostream& err;
    // How openSiteFiles() opens the record files: for writing only for commands that write.
    RecordFile::Access recordAccess = RecordFile::Access::ReadWrite;
    // The command's arguments as parsed (cli/arguments.hpp), read with arguments<T>().
    std::any parsed{};

    // The command's arguments; a handler run by itself parses `args` here.
    template <typename Arguments>
    const Arguments& arguments() {
        if (!parsed.has_value()) parsed = parseArguments(&declareArguments<Arguments>, args);
        return *std::any_cast<const std::shared_ptr<const Arguments>&>(parsed);
    }

    // Opens the three record files as the main menu does, with `ColorCodes` filled, and
    // reports what their layout has to say (stray bytes) on the error stream.
    void openSiteFiles();
};

using CommandHandler = int (*)(Context&);

struct Command {
    const char* name;
    const char* usage;    // "show page | product N | style N"
    const char* summary;  // one line for --help
    CommandDeclaration declare;
    CommandHandler run;
    bool writesRecords = false;  // opens the record files for writing
};

// The commands of the program, in the order --help lists them.
const std::vector<Command>& commands();

// Runs `tarvomen-cli ARGS`: the global options (--drive, --help, --version), then the named
// command on the drive, with `fonts` as the font list. Prints what went wrong on `err` and
// returns the exit status.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   FontList& fonts);

// Parses the context's arguments as the command's and runs `command` in `context`, as
// runCommandLine does: --help prints the command's help, wrong use is 2, a refused text is 2,
// any other failure 1, and a record file that fails to close turns success into 1. Failures are
// printed on the context's error stream.
int runCommand(const Command& command, Context& context);

// Tells on the error stream that the value of `field` in `record` ("product 3") was longer than
// the field and was stored cut to its `width`.
void reportCut(Context& context, const std::string& record, std::string_view field,
               std::size_t width);

// Parses a whole number argument in [low, high] or throws UsageError naming `what`.
int parseNumberArgument(const std::string& text, int low, int high, const std::string& what);

// Command handlers, one file each.
int runInit(Context& context);
int layOutDrive(Context& context);  // init without --demo
int runShow(Context& context);
int runSet(Context& context);
int runServe(Context& context);
int runGenerate(Context& context);
int runPreview(Context& context);
int runLink(Context& context);
int runPublish(Context& context);
int runCheck(Context& context);
int runExport(Context& context);
int runImport(Context& context);

// After a generating command's --open handed `page` to the browser through `previewing`: says
// where the site is served and serves until Ctrl-C, then returns kExitOk.
int keepServing(Context& context, publish::PreviewingShell& previewing, const std::string& page);

// The --open option of generate, preview and link: the page written goes to the browser as its
// address on the preview server.
class BrowserPreview {
  public:
    virtual ~BrowserPreview() = default;
    // Hands `page` to the browser, then serves until Ctrl-C; returns kExitOk.
    virtual int showAndServe(Context& context, const std::string& page) = 0;
};
std::unique_ptr<BrowserPreview> startBrowserPreview(Context& context);

}  // namespace tarvomen::cli
