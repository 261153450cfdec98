#pragma once

// The options and arguments of every command, each declared once on the command's CLI::App;
// parsing fills the command's arguments, which its handler reads (Context::arguments).
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarvomen::cli {

// --boxed, --from-detail and --shopcart: the run options of a whole-site generation, taken by
// generate and publish.
struct RunOptionFlags {
    bool boxed = false;
    bool fromDetail = false;
    bool shopCart = false;
};

struct InitArguments {
    bool demo = false;
    bool force = false;
    void declare(CLI::App& app);
};

struct ShowArguments {
    std::vector<std::string> record;  // page, product N or style N
    bool showPassword = false;
    void declare(CLI::App& app);
};

struct SetArguments {
    std::vector<std::string> recordAndValues;  // page, product N or style N, then Field=Value ...
    void declare(CLI::App& app);
};

struct ServeArguments {
    int port = 0;  // any free port
    void declare(CLI::App& app);
};

struct GenerateArguments {
    RunOptionFlags run;
    bool open = false;
    void declare(CLI::App& app);
};

struct PreviewArguments {
    int product = 0;
    bool open = false;
    void declare(CLI::App& app);
};

struct LinkArguments {
    int linkNo = 0;
    bool open = false;
    void declare(CLI::App& app);
};

struct PublishArguments {
    bool allowPlainFtp = false;
    bool dryRun = false;
    bool overwriteRemoteChanges = false;
    std::optional<int> connections;  // the uploader's own number unless given
    std::optional<std::string> acceptedFingerprint;
    bool generate = false;
    RunOptionFlags run;  // only with --generate
    bool undo = false;
    bool test = false;
    void declare(CLI::App& app);
};

struct CheckArguments {
    bool json = false;
    std::optional<int> sizeLimit;  // bytes; the check's own limit unless given
    void declare(CLI::App& app);
};

struct ExportArguments {
    std::string format = "json";
    bool withPassword = false;
    std::string file;  // standard output when empty or "-"
    void declare(CLI::App& app);
};

struct ImportArguments {
    std::string file;  // standard input when "-"
    bool dryRun = false;
    void declare(CLI::App& app);
};

// Declares the options and arguments of `Arguments` on `app`; returns what parsing fills, for
// Context::arguments.
template <typename Arguments>
std::any declareArguments(CLI::App& app) {
    auto arguments = std::make_shared<Arguments>();
    arguments->declare(app);
    return std::shared_ptr<const Arguments>(std::move(arguments));
}

}  // namespace tarvomen::cli
