/*
 * Turns an entered UTF-8 value into a record member by the rule the field table gives that field.
 * storeRecordField looks the name up, refuses fields that are never entered and misplaced pictures
 * or media folders, and converts text to Windows-1252. It then walks the record's fields and
 * writes only the member whose name matches, picking a reader by the member's C++ type. A refusal
 * never writes the member, so the record stays as it was. setField runs the same path for callers
 * that want an exception instead of a Result.
 */
#include "store/field_rules.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <type_traits>

#include "platform/cp1252.hpp"
#include "store/media_files.hpp"
#include "store/numbers.hpp"
#include "store/own_text.hpp"

namespace tarvomen::fields {
namespace {

// Why a number was refused, naming the field and what was typed.
std::string numberRefusal(const AppState& state, Rule rule, std::string_view typed,
                          numbers::Reading reading) {
    // The two number rules share one message builder; any rule but Price is worded as the
    // quantity.
    const bool price = rule == Rule::Price;
    const std::string value(typed);
    const std::string english = (price ? "The unit price \"" : "The quantity per unit \"") + value;
    const std::string french = (price ? "Le prix unitaire « " : "La quantité par unité « ") + value;
    // say joins the shared prefix with one case's ending in both languages and lets ownText choose
    // by the state's language.
    const auto say = [&](const std::string& englishEnd, const std::string& frenchEnd) {
        return std::string(
            ownText(state, (english + englishEnd).c_str(), (french + frenchEnd).c_str()));
    };
    if (reading == numbers::Reading::BelowZero) {
        return say("\" is below zero. Nothing was saved.",
                   " » est inférieur à zéro. Rien n'a été enregistré.");
    }
    // The stated limits differ because the price lands in an 8-byte Currency member and the
    // quantity in a 2-byte whole number.
    if (reading == numbers::Reading::OutOfRange) {
        if (price) {
            return say(
                "\" is outside the range that can be stored (0 to about 922337203685477). "
                "Nothing was saved.",
                " » est hors des valeurs enregistrables (0 à environ 922337203685477). Rien "
                "n'a été enregistré.");
        }
        return say("\" is outside the range that can be stored (0 to 32767). Nothing was saved.",
                   " » est hors des valeurs enregistrables (0 à 32767). Rien n'a été enregistré.");
    }
    // A currency sign typed with the number: say to type the number alone.
    const std::size_t first = value.find_first_of("0123456789.,");
    const std::size_t last = value.find_last_of("0123456789.,");
    // Text before the first or after the last digit, point or comma may be a currency sign: for
    // "$12,50" first is 1 and last is 5, so around is "$" and bare is "12.50", which is offered
    // back.
    if (first != std::string::npos && (first > 0 || last + 1 < value.size())) {
        const std::string around = value.substr(0, first) + value.substr(last + 1);
        std::string bare = value.substr(first, last - first + 1);
        std::replace(bare.begin(), bare.end(), ',', '.');
        // Any ASCII letter around the number, as in "12 kg", stops the currency-sign reading and
        // leaves it to the later checks; non-ASCII bytes, such as those of a euro sign, are not
        // letters here.
        const bool letters = std::any_of(around.begin(), around.end(), [](char c) {
            return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        });
        if (!letters && numbers::readsWhole(bare)) {
            return say("\" is not a number: type the number alone, without a currency sign (" +
                           bare + "). Nothing was saved.",
                       " » n'est pas un nombre : tapez le nombre seul, sans symbole monétaire (" +
                           bare + "). Rien n'a été enregistré.");
        }
    }
    if (value.find(',') != std::string::npos) {
        // A decimal comma: say that the point is the separator, with the value it would give.
        std::string pointed = value;
        std::replace(pointed.begin(), pointed.end(), ',', '.');
        // The corrected value is shown only when it reads as a number: "12,5" gives " (12.5)",
        // while a value still unreadable after the swap gets no example.
        const std::string example = numbers::readsWhole(pointed) ? " (" + pointed + ")" : "";
        return say(
            "\" is not a number: the decimal point is \".\"" + example + ". Nothing was saved.",
            " » n'est pas un nombre : le séparateur décimal est le point « . »" + example +
                ". Rien n'a été enregistré.");
    }
    return say("\" is not a number. Nothing was saved.",
               " » n'est pas un nombre. Rien n'a été enregistré.");
}

template <class Int>
Result<Int> storedNumber(const AppState& state, Rule rule, std::string_view value) {
    // A price and a quantity have separate readers; reading says whether the value was stored,
    // below zero or out of range, and scaled is what gets stored.
    const numbers::EnteredNumber number =
        rule == Rule::Price ? numbers::readUnitPrice(value) : numbers::readQuantity(value);
    if (number.reading != numbers::Reading::Stored) {
        return Refusal{numberRefusal(state, rule, value, number.reading), {}};
    }
    // Only a Stored reading reaches this cast.
    return static_cast<Int>(number.scaled);
}

// Ten positions "p0,...,p9": colours 0-14, the two sizes (positions 6 and 8) 0-5 and the two fonts
// (positions 5 and 9) within the font list.
Result<StyleIndexArray> storedPositions(const AppState& state, std::string_view value) {
    // With no font list the count is 0, and through the max below a font position may then only be
    // 0.
    const std::size_t fontCount = state.services.fonts ? state.services.fonts->names().size() : 0;
    StyleIndexArray index{};
    std::size_t start = 0;
    for (std::size_t i = 0; i < index.size(); ++i) {
        const std::size_t end = value.find(',', start);
        // A comma must end every item but the tenth, and the tenth must have none: "1,2,3" fails
        // on its third item, and an eleventh item fails on the tenth because its comma is found.
        if ((end == std::string_view::npos) != (i + 1 == index.size())) {
            return Refusal{"StyleIndex takes ten comma-separated positions.", {}};
        }
        const std::string_view item = value.substr(start, end - start);
        const bool font = i == 5 || i == 9;
        const bool size = i == 6 || i == 8;
        // With 12 fonts, for example, a font position runs from 0 to 11, a size from 0 to 5 and a
        // colour from 0 to kColorCount - 1.
        const int high = font   ? std::max<int>(0, static_cast<int>(fontCount) - 1)
                         : size ? 5
                                : kColorCount - 1;
        int position = 0;
        // from_chars must consume the whole item, so an empty item, a leading blank or plus sign,
        // or trailing text is refused; "-1" parses but fails the lower bound, and too large a
        // number sets ec.
        const auto [stop, ec] = std::from_chars(item.data(), item.data() + item.size(), position);
        if (ec != std::errc{} || stop != item.data() + item.size() || position < 0 ||
            position > high) {
            return Refusal{"StyleIndex position " + std::to_string(i) +
                               (font   ? " (a font)"
                                : size ? " (a size)"
                                       : " (a colour)") +
                               " must be a number from 0 to " + std::to_string(high) + ", not \"" +
                               std::string(item) + "\".",
                           {}};
        }
        // Positions fill a local array, so a refusal on a later item returns before the record's
        // member is touched.
        index[i] = static_cast<std::int16_t>(position);
        // After the tenth item end is npos and start wraps to 0, but the loop stops before using
        // it.
        start = end + 1;
    }
    return index;
}

// Refuses a picture that is no GIF or JPEG, and a picture or media folder in the program
// folder: the generator copies what they name into the published site.
std::optional<Refusal> mediaPlaceRefusal(const AppState& state, const Field& field,
                                         std::string_view value) {
    // Only pictures and media folders are checked; every other rule passes straight through.
    const bool picture = field.rule == Rule::Picture;
    if (!picture && field.rule != Rule::MediaFolder) return std::nullopt;
    const std::string_view path = trimBlanks(value);
    // A blank value is let through, so these fields can be cleared.
    if (path.empty()) return std::nullopt;
    const std::string name(field.name), typed(path);
    // A picture's kind is judged from its trimmed path, and a picture failing it is refused before
    // the folder test.
    if (picture && mediaKindOf(path) != MediaKind::Picture) {
        return Refusal{
            ownText(state,
                    (name + ": \"" + typed +
                     "\" is not a GIF or JPEG picture (.gif, .jpg). Nothing was saved.")
                        .c_str(),
                    (name + " : « " + typed +
                     " » n'est pas une image GIF ou JPEG (.gif, .jpg). Rien n'a été enregistré.")
                        .c_str()),
            {}};
    }
    if (isInProgramFolder(state.drive, path)) {
        return Refusal{
            ownText(state,
                    (name + ": \"" + typed +
                     "\" lies in the program folder, whose files are never published. Nothing "
                     "was saved.")
                        .c_str(),
                    (name + " : « " + typed +
                     " » est dans le dossier du programme, dont les fichiers ne sont jamais "
                     "publiés. Rien n'a été enregistré.")
                        .c_str()),
            {}};
    }
    return std::nullopt;
}

Result<std::int16_t> storedFlag(std::string_view name, std::string_view value) {
    // Only these exact strings pass: "1", "true" or " 0" are refused, and -1 stands for True.
    if (value != "-1" && value != "0") return Refusal{std::string(name) + " is -1 or 0.", {}};
    return static_cast<std::int16_t>(value == "-1" ? -1 : 0);
}

// Stores a text by its rule; the width when more than blanks was cut.
template <std::size_t N>
CutToWidth storeText(FixedText<N>& field, Rule rule, std::string_view cp1252) {
    // Only Rule::Trimmed drops the outer blanks here; the other text rules keep them as typed.
    const std::string_view text = rule == Rule::Trimmed ? trimBlanks(cp1252) : cp1252;
    // cut stays empty unless text past the width is lost: with N = 3, "Euro" reports 3, while "US$
    // " reports nothing since only a blank is dropped; widths count Windows-1252 bytes, so "é" is
    // one.
    CutToWidth cut;
    // Blanks beyond the width are no loss: readers trim them anyway.
    if (text.size() > N && !trimBlanks(text.substr(N)).empty()) cut = N;
    field.assign(text);
    return cut;
}

template <class Record>
Result<CutToWidth> storeRecordField(const AppState& state, Record& record, std::string_view name,
                                    std::string_view value) {
    // The lookup is by exact name, so an array element must be named with its index, such as
    // "LinkImage[1]".
    const Field* rule = find(fieldsOf<Record>(), name);
    if (!rule) return Refusal{"unknown field \"" + std::string(name) + "\".", {}};
    // RecordNo and Kept fields are set by code, never from entered text.
    if (rule->rule == Rule::RecordNo || rule->rule == Rule::Kept) {
        return Refusal{"the field " + std::string(name) + " cannot be set.", {}};
    }
    // The place check runs before conversion, on the UTF-8 value as typed.
    if (auto refusal = mediaPlaceRefusal(state, *rule, value)) return std::move(*refusal);
    std::string converted;
    // Conversion happens once, before the walk, so text that Windows-1252 cannot hold is refused
    // with the record untouched; numbers, flags and positions read value directly.
    if (isText(rule->rule)) {
        try {
            converted = cp1252::fromUtf8(value, "the field " + std::string(name));
        } catch (const EncodingError& error) {
            return Refusal{error.what(), {}};
        }
    }
    std::optional<Refusal> refused;
    CutToWidth cut;
    // take writes the member only on success; otherwise it keeps the refusal for after the walk.
    const auto take = [&refused](auto& member, const auto& result) {
        if (result) {
            member = *result;
        } else {
            refused = result.refusal();
        }
    };
    // The walk visits every field but acts only on the named one; the member's C++ type, not the
    // rule, picks the branch at compile time.
    forEach(record, [&](const Field& field, auto& member) {
        if (field.name != name) return;
        using T = std::decay_t<decltype(member)>;
        // The price is wrapped in Currency here rather than going through take, which assigns the
        // value as it is.
        if constexpr (std::is_same_v<T, Currency>) {
            const Result<std::int64_t> number =
                storedNumber<std::int64_t>(state, rule->rule, value);
            if (number) {
                member = Currency{*number};
            } else {
                refused = number.refusal();
            }
        } else if constexpr (std::is_same_v<T, StyleIndexArray>) {
            take(member, storedPositions(state, value));
        } else if constexpr (std::is_same_v<T, std::int16_t>) {
            // A 2-byte member is either a flag or a quantity, told apart by the rule.
            take(member, rule->rule == Rule::Flag
                             ? storedFlag(name, value)
                             : storedNumber<std::int16_t>(state, rule->rule, value));
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            // RecordNo: refused above.
        } else {
            // Every remaining member type is fixed text, filled from the converted bytes.
            cut = storeText(member, rule->rule, converted);
        }
    });
    // The refusal is reported only after the walk; the member it concerns was not written.
    if (refused) return std::move(*refused);
    return cut;
}

template <class Record>
CutToWidth setRecordField(const AppState& state, Record& record, std::string_view name,
                          std::string_view value) {
    Result<CutToWidth> stored = storeRecordField(state, record, name, value);
    // A refusal becomes a RefusedValue carrying its message; otherwise the cut width passes
    // through.
    if (!stored) throw RefusedValue(stored.refusal().message);
    return *stored;
}

}  // namespace

std::span<const FieldRule> pageRules() {
    return pageFields();
}
std::span<const FieldRule> productRules() {
    return productFields();
}
std::span<const FieldRule> styleRules() {
    return styleFields();
}

const FieldRule* findRule(std::span<const FieldRule> rules, std::string_view name) {
    return find(rules, name);
}

// One overload per record type keeps the template's instantiations in this file.
Result<CutToWidth> storeField(const AppState& state, PageRecord& record, std::string_view name,
                              std::string_view value) {
    return storeRecordField(state, record, name, value);
}
Result<CutToWidth> storeField(const AppState& state, ProductRecord& record, std::string_view name,
                              std::string_view value) {
    return storeRecordField(state, record, name, value);
}
Result<CutToWidth> storeField(const AppState& state, StyleRecord& record, std::string_view name,
                              std::string_view value) {
    return storeRecordField(state, record, name, value);
}

CutToWidth setField(const AppState& state, PageRecord& record, std::string_view name,
                    std::string_view value) {
    return setRecordField(state, record, name, value);
}
CutToWidth setField(const AppState& state, ProductRecord& record, std::string_view name,
                    std::string_view value) {
    return setRecordField(state, record, name, value);
}
CutToWidth setField(const AppState& state, StyleRecord& record, std::string_view name,
                    std::string_view value) {
    return setRecordField(state, record, name, value);
}

void setRecordNo(ProductRecord& record, int recordNumber) {
    // Record numbers count from 1 and RecordNo from 0, so record 1 stores 0.
    record.RecordNo = recordNumber - 1;
}

}  // namespace tarvomen::fields
