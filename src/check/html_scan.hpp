#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvomen::check {

// One start or end tag of a page, read as a tolerant browser reads it: names in upper case,
// values double-quoted, single-quoted or bare, blanks allowed around "=".
struct Tag {
    std::string name;                                             // "A", "/A", "IMG" ...
    std::vector<std::pair<std::string, std::string>> attributes;  // name in upper case, value
    std::size_t start = 0;                                        // offset of the tag's "<"
    std::size_t end = 0;                                          // offset just past the tag's ">"

    // The value of an attribute given with a value, or nothing.
    const std::string* attribute(std::string_view upperName) const;
};

// Hands each tag of a page to `visit` in order, comments skipped, in one pass over the page.
// Only the attributes named in `wanted` (upper case) are kept, the first of each name as a
// browser takes it, so that a hostile tag of millions of attributes costs no memory.
void forEachTag(std::string_view html, std::span<const std::string_view> wanted,
                const std::function<void(const Tag&)>& visit);

// The tags of a page in order with all their attributes; comments are skipped.
std::vector<Tag> scanTags(std::string_view html);

// The text between two offsets with the tags removed, character references decoded and runs of
// white space made one blank, trimmed.
std::string textBetween(std::string_view html, std::size_t from, std::size_t to);

// Decodes the character references a browser decodes in text and attribute values (&amp; &lt;
// &gt; &quot; &apos; &nbsp; &#N; &#xN;); anything else, a bare "&" among them, stays as written.
// Works on Windows-1252 bytes: references above 255 are left as written.
std::string decodeReferences(std::string_view text);

}  // namespace tarvomen::check
