// check: what is broken in the generated site, before it is published.
#include <algorithm>
#include <ostream>

#include "check/site_check.hpp"
#include "cli/cli.hpp"
#include "cli/console_services.hpp"

namespace tarvomen::cli {
namespace {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            static const char* kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Prints one line per finding, with "hint: " before hints, and leaves out the reference part when
// it is empty. Any finding that is not a Hint counts as a problem, and the tally at the end
// chooses the singular or plural word.
void printText(std::ostream& out, const std::vector<check::Finding>& findings) {
    std::size_t problems = 0;
    for (const auto& f : findings) {
        const bool hint = f.severity == check::Finding::Severity::Hint;
        problems += hint ? 0 : 1;
        out << (hint ? "hint: " : "") << escapeControls(f.page) << ": ";
        if (!f.reference.empty()) out << escapeControls(f.reference) << ": ";
        out << escapeControls(f.message) << "\n";
    }
    // There are only the two kinds, so the hints are whatever the problems leave: 5 findings with
    // 2 problems give 3 hints.
    const std::size_t hints = findings.size() - problems;
    if (problems == 0 && hints == 0) {
        out << "No problems found.\n";
    } else {
        out << problems << (problems == 1 ? " problem, " : " problems, ") << hints
            << (hints == 1 ? " hint.\n" : " hints.\n");
    }
}

// Writes one object whose "findings" array has one finding per line, indented two spaces. The
// reference key is always written, as "" when it is empty.
void printJson(std::ostream& out, const std::vector<check::Finding>& findings) {
    out << "{\"findings\": [";
    for (std::size_t i = 0; i < findings.size(); ++i) {
        const auto& f = findings[i];
        out << (i ? ",\n  " : "\n  ") << "{\"severity\": "
            << (f.severity == check::Finding::Severity::Hint ? "\"hint\"" : "\"problem\"")
            << ", \"page\": " << jsonString(f.page)
            << ", \"reference\": " << jsonString(f.reference)
            << ", \"message\": " << jsonString(f.message) << "}";
    }
    // The closing newline is added only after items, so an empty list prints as {"findings": []}
    // on one line.
    out << (findings.empty() ? "]}\n" : "\n]}\n");
}

}  // namespace

// Site findings come first and the record hints are appended after them. The exit status is 1 only
// when some finding has Problem severity, so a run that finds hints alone exits 0.
int runCheck(Context& context) {
    const auto& arguments = context.arguments<CheckArguments>();
    const bool json = arguments.json;
    check::CheckOptions options;
    // The check keeps its own limit unless --limit was given, in which case the int is converted
    // to the option's unsigned type.
    if (arguments.sizeLimit) options.sizeLimit = static_cast<std::uintmax_t>(*arguments.sizeLimit);
    // The record files must be open before checkSite and checkRecords read `context.state`.
    context.openSiteFiles();
    std::vector<check::Finding> findings = check::checkSite(context.state, options);
    for (auto& hint : check::checkRecords(context.state)) findings.push_back(std::move(hint));
    json ? printJson(context.out, findings) : printText(context.out, findings);
    const bool anyProblem = std::any_of(findings.begin(), findings.end(), [](const auto& f) {
        return f.severity == check::Finding::Severity::Problem;
    });
    return anyProblem ? kExitFailure : kExitOk;
}

}  // namespace tarvomen::cli
