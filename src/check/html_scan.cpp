/*
 * Reads HTML without a full parser: from each '<' it reads one tag's name and attributes, skips
 * comments, and hands each tag to a visitor. forEachTag keeps only the attributes named in its
 * list, while scanTags keeps every one. Attribute values and the text between tags have character
 * references decoded, the named ones from a small table and numeric ones up to 255, each as a
 * single byte. Tag and attribute names are upper-cased, so lookups through Tag::attribute must
 * pass upper-case names.
 */
#include "check/html_scan.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tarvomen::check {
namespace {

// ASCII white space only; a vertical tab or any other byte counts as part of a name or value.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Each byte is cast to unsigned char before toupper, since a negative char value is undefined for
// it.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Reads one tag starting at html[at] == '<'; returns false when it is not a tag. Keeps the
// attributes `wanted` names, or every one when `all`.
bool readTag(std::string_view html, std::size_t at, std::span<const std::string_view> wanted,
             bool all, Tag& tag) {
    // With a wanted list, only the first of repeated same-named attributes is kept; with all set,
    // every repeat is kept.
    const auto keep = [&](const std::string& name) {
        if (!all && std::find(wanted.begin(), wanted.end(), name) == wanted.end()) return false;
        return all || tag.attribute(name) == nullptr;
    };
    tag.start = at;
    std::size_t i = at + 1;
    const std::size_t nameStart = i;
    if (i < html.size() && html[i] == '/') ++i;
    // A letter must follow '<' and an optional '/'; "< p", "<3" or a '<' at the page end are not
    // tags, and the caller then moves on one byte.
    if (i >= html.size() || !std::isalpha(static_cast<unsigned char>(html[i]))) return false;
    while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '/') ++i;
    // The name starts before any '/', so a closing tag "</b>" is named "/B".
    tag.name = upper(html.substr(nameStart, i - nameStart));
    tag.attributes.clear();
    // Each pass skips blanks and slashes, then either stops at '>' or reads one attribute; a page
    // that ends inside a tag ends the tag at the page end.
    while (i < html.size()) {
        while (i < html.size() && (isSpace(html[i]) || html[i] == '/')) ++i;
        if (i >= html.size()) break;
        if (html[i] == '>') {
            ++i;
            break;
        }
        const std::size_t attrStart = i;
        while (i < html.size() && !isSpace(html[i]) && html[i] != '>' && html[i] != '=') ++i;
        std::string name = upper(html.substr(attrStart, i - attrStart));
        std::size_t look = i;
        while (look < html.size() && isSpace(html[look])) ++look;
        // An attribute without '=' is kept with an empty value, as in "<input checked>".
        if (look >= html.size() || html[look] != '=') {
            if (keep(name)) tag.attributes.emplace_back(std::move(name), std::string{});
            continue;
        }
        i = look + 1;
        while (i < html.size() && isSpace(html[i])) ++i;
        std::string_view value;
        if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
            const char quote = html[i];
            // An unclosed quote takes the rest of the page as the value, and the tag then ends at
            // the page end.
            const std::size_t close = html.find(quote, i + 1);
            const std::size_t stop = close == std::string_view::npos ? html.size() : close;
            value = html.substr(i + 1, stop - i - 1);
            // A quoted value ends only at its matching quote, so a '>' inside it does not end the
            // tag.
            i = stop == html.size() ? stop : stop + 1;
        } else {
            const std::size_t valueStart = i;
            while (i < html.size() && !isSpace(html[i]) && html[i] != '>') ++i;
            value = html.substr(valueStart, i - valueStart);
        }
        if (keep(name)) tag.attributes.emplace_back(std::move(name), decodeReferences(value));
    }
    // end is one past the '>' or the page size, never beyond the page.
    tag.end = i;
    return true;
}

}  // namespace

// Linear search with exact comparison, so callers must pass the name in upper case.
const std::string* Tag::attribute(std::string_view upperName) const {
    for (const auto& [name, value] : attributes) {
        if (name == upperName) return &value;
    }
    return nullptr;
}

namespace {

void scan(std::string_view html, std::span<const std::string_view> wanted, bool all,
          const std::function<void(const Tag&)>& visit) {
    // One Tag is reused for the whole scan; a visitor gets a reference that the next tag
    // overwrites, so it must copy whatever it keeps, as scanTags does.
    Tag tag;
    std::size_t i = 0;
    while ((i = html.find('<', i)) != std::string_view::npos) {
        // A comment is skipped whole; an unclosed "<!--" ends the scan, so nothing after it is
        // reported.
        if (html.substr(i, 4) == "<!--") {
            const std::size_t close = html.find("-->", i + 4);
            if (close == std::string_view::npos) break;
            i = close + 3;
            continue;
        }
        if (readTag(html, i, wanted, all, tag)) {
            // Scanning resumes after the tag, so a '<' inside a quoted value is never read as a
            // new tag.
            i = tag.end;
            visit(tag);
        } else {
            ++i;
        }
    }
}

}  // namespace

void forEachTag(std::string_view html, std::span<const std::string_view> wanted,
                const std::function<void(const Tag&)>& visit) {
    scan(html, wanted, false, visit);
}

std::vector<Tag> scanTags(std::string_view html) {
    std::vector<Tag> tags;
    // An empty wanted list with all set keeps every attribute of every tag.
    scan(html, {}, true, [&](const Tag& tag) { tags.push_back(tag); });
    return tags;
}

// Drops each '<'…'>' run as markup, turns white space into spaces, decodes references, then
// squeezes runs of spaces and trims both ends. For example "a  <b>x</b>\n &amp; c" becomes "a  x
// &amp; c", then "a  x  & c", then "a x & c". Since decoding comes after markup removal, a decoded
// "&lt;" never starts a tag.
std::string textBetween(std::string_view html, std::size_t from, std::size_t to) {
    std::string text;
    bool inTag = false;
    for (std::size_t i = from; i < to && i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') inTag = true;
        // The '<' test comes before the keep and the '>' test after it, so both brackets
        // themselves are dropped.
        if (!inTag) text += isSpace(c) ? ' ' : c;
        if (c == '>') inTag = false;
    }
    std::string decoded = decodeReferences(text), squeezed;
    for (char c : decoded) {
        if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
        squeezed += c;
    }
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed;
}

std::string decodeReferences(std::string_view text) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", '\xA0'}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A reference is short: the ";" is looked for within a few bytes, never to the end.
        const std::size_t semi =
            text[i] == '&' ? text.substr(0, i + 10).find(';', i) : std::string_view::npos;
        if (semi == std::string_view::npos || semi - i > 8) {
            out += text[i];
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        bool decoded = false;
        // Numeric references take decimal digits or, after x or X, hex digits; all of them must
        // parse, there must be at least one, and the value must be at most 255. "&#65;" and
        // "&#x41;" both give 'A', while "&#256;" or "&#;" stay as written.
        if (!name.empty() && name[0] == '#') {
            const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
            const std::string_view digits = name.substr(hex ? 2 : 1);
            unsigned value = 0;
            const auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
            if (ec == std::errc{} && end == digits.data() + digits.size() && !digits.empty() &&
                value <= 255) {
                out += static_cast<char>(value);
                decoded = true;
            }
        } else {
            for (const auto& [entity, c] : kNamed) {
                if (name == entity) {
                    out += c;
                    decoded = true;
                }
            }
        }
        // On success i jumps to the ';' and the loop's ++i moves past it; otherwise only the '&'
        // is copied and the bytes after it are read again as plain text.
        if (decoded) {
            i = semi;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace tarvomen::check
