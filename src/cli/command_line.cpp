// The command line of tarvomen-cli: the global options and every command's options and
// arguments declared with CLI11, the choice of the command, its --help and the exit status.
// main() and the tests both run it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "cli/console_services.hpp"
#include "platform/drive.hpp"
#include "tarvomen/version.hpp"

namespace fs = std::filesystem;

namespace tarvomen::cli {
namespace {

std::string programHelp() {
    std::ostringstream out;
    out << "Usage: tarvomen-cli [--drive DIR] COMMAND [ARGS]\n\n"
           "Maintains the shop's site records and generates its site on a drive folder that\n"
           "stands for drive C:.\n\nCommands:\n";
    for (const auto& command : commands()) {
        out << "  " << command.usage << "\n      " << command.summary << "\n";
    }
    out << "\nOptions:\n"
           "  --drive DIR   the drive folder (default: $TARVOMEN_DRIVE, else\n"
           "                $XDG_DATA_HOME/tarvomen/drive_c); it must exist, except for init\n"
           "  --help        show this help\n"
           "  --version     show the version\n"
           "\nExit status:\n"
           "  0  done\n"
           "  1  the work failed: a record file could not be read or written, a page or\n"
           "     medium was not written, nothing to publish\n"
           "  2  wrong use: unknown command or option, missing drive folder, or input\n"
           "     the program refuses\n";
    return out.str();
}

const Command* findCommand(const std::string& name) {
    for (const auto& command : commands()) {
        if (name == command.name) return &command;
    }
    return nullptr;
}

// `text` broken into lines of at most `width` characters where it has spaces.
std::string wrapped(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t lineStart = 0;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        if (out.size() > lineStart && out.size() - lineStart + 1 + word.size() > width) {
            out += '\n';
            lineStart = out.size();
        } else if (out.size() > lineStart) {
            out += ' ';
        }
        out += word;
    }
    return out;
}

// The program's help as above; a command's help: its usage, its summary, its arguments and
// options as declared, each with its value's name and its description.
class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter() {
        label("Positionals", "Arguments");
        column_width(kColumn);
    }

    std::string make_option_opts(const CLI::Option* option) const override {
        return option->get_positional() || option->get_type_size() == 0
                   ? ""
                   : " " + option->get_type_name();
    }

    std::string make_option_desc(const CLI::Option* option) const override {
        return wrapped(option->get_description(), kWidth - kColumn);
    }

    std::string make_help(const CLI::App* app, std::string,
                          CLI::AppFormatMode mode) const override {
        const Command* command = app->get_parent() ? findCommand(app->get_name()) : nullptr;
        if (!command) return programHelp();
        std::string summary = command->summary;
        for (auto at = summary.find("\n      "); at != std::string::npos;
             at = summary.find("\n      ", at)) {
            summary.erase(at + 1, 6);
        }
        return "Usage: tarvomen-cli [--drive DIR] " + std::string(command->usage) + "\n\n" +
               summary + "\n" + make_positionals(app) + make_groups(app, mode);
    }

  private:
    static constexpr std::size_t kColumn = 32;
    static constexpr std::size_t kWidth = 92;
};

// CLI11 reads "--name=" as the option waiting for its value in the next argument; it is the
// option with an empty value.
std::vector<std::string> withEmptyValuesKept(const std::vector<std::string>& args) {
    std::vector<std::string> kept;
    for (const std::string& arg : args) {
        if (arg.size() > 3 && arg.starts_with("--") && arg.ends_with("=")) {
            kept.push_back(arg.substr(0, arg.size() - 1));
            kept.emplace_back();
        } else {
            kept.push_back(arg);
        }
    }
    return kept;
}

// CLI11 takes the arguments last first.
void parse(CLI::App& app, const std::vector<std::string>& args) {
    std::vector<std::string> reversed = withEmptyValuesKept(args);
    std::reverse(reversed.begin(), reversed.end());
    app.parse(reversed);
}

// The whole command line declared: the global options and `commands`, each command with its
// options and arguments bound to arguments of its own.
class CommandLine {
  public:
    explicit CommandLine(std::span<const Command> commands) {
        app_.formatter(std::make_shared<HelpFormatter>());
        app_.set_help_flag("-h,--help", "show this help");
        // Unknown commands and options are told below, in the program's words.
        app_.allow_extras();
        app_.require_subcommand(0, 1);
        app_.add_option("--drive", drive_, "the drive folder")
            ->expected(0, 1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app_.add_flag("--version", version_, "show the version");
        for (const Command& command : commands) {
            CLI::App* app = app_.add_subcommand(command.name, command.summary);
            app->allow_extras(false);
            declared_.push_back({&command, app, command.declare(*app)});
        }
    }

    // Parses `args`, the command line after the program's name. Returns the exit status where
    // the run ends here: help or version printed on `out` (0), wrong use told on `err` (2).
    std::optional<int> parse(const std::vector<std::string>& args, std::ostream& out,
                             std::ostream& err) {
        try {
            cli::parse(app_, args);
        } catch (const CLI::Success&) {  // --help
            out << app_.help();
            return kExitOk;
        } catch (const CLI::ParseError& error) {
            const Declared* chosen = this->chosen();
            const std::string name = chosen ? std::string(" ") + chosen->command->name : "";
            // CLI11 tells a missing argument before an unknown one; the unknown one is the
            // likelier mistake ("show --pasword page").
            const bool unknownToo = dynamic_cast<const CLI::RequiredError*>(&error) && chosen &&
                                    !chosen->app->remaining().empty();
            std::string message = escapeControls(
                unknownToo ? CLI::ExtrasError(chosen->app->remaining()).what() : error.what());
            if (message.ends_with('.')) message.pop_back();
            err << "tarvomen-cli" << name << ": " << message << " (try tarvomen-cli" << name
                << " --help)\n";
            return kExitUsage;
        }
        if (version_) {
            out << "tarvomen-cli " << kVersion << "\n";
            return kExitOk;
        }
        // An empty folder name would silently fall back to the default drive.
        if (app_.count("--drive") && drive_.empty()) {
            err << "tarvomen-cli: --drive needs a folder\n";
            return kExitUsage;
        }
        if (const auto extras = app_.remaining(); !extras.empty()) {
            err << "tarvomen-cli: unknown " << (extras[0].starts_with("-") ? "option" : "command")
                << " \"" << escapeControls(extras[0]) << "\" (try --help)\n";
            return kExitUsage;
        }
        if (!chosen()) {
            err << "tarvomen-cli: no command given (try --help)\n";
            return kExitUsage;
        }
        return std::nullopt;
    }

    // After a parse that did not end the run: the command given and its parsed arguments.
    const Command& command() const { return *chosen()->command; }
    const std::any& arguments() const { return chosen()->arguments; }
    std::optional<std::string> drive() const {
        return app_.count("--drive") ? std::optional(drive_) : std::nullopt;
    }

  private:
    struct Declared {
        const Command* command;
        const CLI::App* app;
        std::any arguments;
    };

    const Declared* chosen() const {
        for (const Declared& declared : declared_) {
            if (declared.app->parsed()) return &declared;
        }
        return nullptr;
    }

    CLI::App app_{"", "tarvomen-cli"};
    std::string drive_;
    bool version_ = false;
    std::vector<Declared> declared_;
};

// Runs `command` on its parsed arguments and maps its outcome to the exit status.
int runParsed(const Command& command, Context& context) {
    context.recordAccess =
        command.writesRecords ? RecordFile::Access::ReadWrite : RecordFile::Access::ReadOnly;
    const std::string prefix = std::string("tarvomen-cli ") + command.name + ": ";
    std::ostream& err = context.err;
    int status = kExitFailure;
    try {
        status = command.run(context);
    } catch (const UsageError& error) {
        err << prefix << escapeControls(error.what(), true) << "\n"
            << "usage: tarvomen-cli [--drive DIR] " << command.usage << "\n";
        status = kExitUsage;
    } catch (const EncodingError& error) {
        // Typed text that the record files cannot hold.
        err << prefix << escapeControls(error.what(), true) << "\n";
        status = kExitUsage;
    } catch (const std::exception& error) {
        err << prefix << escapeControls(error.what(), true) << "\n";
        status = kExitFailure;
    }
    for (const std::string& failure : context.state.files.closeAll()) {
        err << prefix << escapeControls(failure, true) << "\n";
        if (status == kExitOk) status = kExitFailure;
    }
    return status;
}

}  // namespace

std::any parseArguments(CommandDeclaration declare, const std::vector<std::string>& args) {
    CLI::App app;
    app.set_help_flag();  // a handler run by itself has no help to show
    std::any arguments = declare(app);
    try {
        parse(app, args);
    } catch (const CLI::ParseError& error) {
        throw UsageError(error.what());
    }
    return arguments;
}

int runCommand(const Command& command, Context& context) {
    CommandLine line(std::span(&command, 1));
    std::vector<std::string> args = context.args;
    args.insert(args.begin(), command.name);
    if (const auto status = line.parse(args, context.out, context.err)) return *status;
    context.parsed = line.arguments();
    return runParsed(command, context);
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   FontList& fonts) {
    CommandLine line(commands());
    if (const auto status = line.parse(args, out, err)) return *status;
    const Command& command = line.command();

    const fs::path root = Drive::locate(line.drive());
    std::error_code ec;
    // Only init lays out a drive; any other command on a mistyped folder would leave an empty
    // drive behind.
    if (command.run != &runInit && !fs::is_directory(root, ec)) {
        err << "tarvomen-cli " << command.name << ": the drive folder "
            << escapeControls(root.string())
            << " does not exist (tarvomen-cli --drive DIR init lays one out)\n";
        return kExitUsage;
    }
    try {
        Drive drive(root);
        ConsoleMessageBox messages(err);
        ConsoleShell shell(drive);
        AppState state(drive, Services{&messages, &shell, &fonts, nullptr, nullptr});
        Context context{state, {}, out, err};
        context.parsed = line.arguments();
        return runParsed(command, context);
    } catch (const std::exception& error) {
        err << "tarvomen-cli " << command.name << ": " << escapeControls(error.what(), true)
            << "\n";
        return kExitFailure;
    }
}

}  // namespace tarvomen::cli
