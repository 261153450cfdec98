#pragma once

// The one table of record fields. Each field is declared once, in stored order: its name, its
// place and width in the record, the rule that stores an entered value, and where an editor
// shows it (box, entry limit, help, label in English and French). The records' byte layout and
// visit(), the field rules, the editors' loads, saves and boxes, `show`, `set`, export and import
// all read it.
//
// This header is included at the end of records.hpp, which it completes with each record's
// visit(); including either one gives both.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "store/records.hpp"

namespace tarvomen::fields {

// How an entered value (UTF-8, from an editor's box or from `tarvomen-cli set`) becomes the
// stored bytes of a field, and which fields take one (store/field_rules.hpp applies it).
enum class Rule {
    Text,         // converted to Windows-1252, then cut to the width or blank-padded
    Trimmed,      // as Text, after removing the blanks at both ends (the long body texts)
    Picture,      // as Text; a GIF or JPEG file outside the program folder
    MediaFolder,  // as Text; a folder outside the program folder
    Quantity,     // wholly a number, rounded to a whole number (numbers::readQuantity)
    Price,        // wholly a number, rounded to four decimals (numbers::readUnitPrice)
    Flag,         // "-1" (True) or "0"
    Positions,    // ten comma-separated picker positions: colours, sizes (0-5) and fonts
    RecordNo,     // never entered: a product's save sets it to its record number - 1, the page
                  // record keeps it as read (setRecordNo)
    Kept,         // never entered: written back as read (Reserved1) or derived from the
                  // positions (the style's colour, font and size texts)
};

// Whether values of the rule are texts.
constexpr bool isText(Rule rule) {
    return rule == Rule::Text || rule == Rule::Trimmed || rule == Rule::Picture ||
           rule == Rule::MediaFolder;
}

// What a field holds: its C++ type in the record.
enum class Kind { Whole32, Whole16, Currency, Text, Positions };

// The editors that show record fields: the profile editor (the page record), the product
// editor, and the link editor on link page 1 or 2 (elements 0 or 1 of the page record's link
// arrays).
enum class Editor { None, Profile, Product, LinkPage1, LinkPage2 };

// An editor's box number for its rich text box, which holds the body text.
inline constexpr int kBodyBox = -1;

// How a box shows the stored text when a record is loaded.
enum class Shown {
    Trimmed,       // without leading and trailing blanks
    RightTrimmed,  // without trailing blanks
    AsStored,      // blank padding included
};

struct Label {
    const char* english = nullptr;
    const char* french = nullptr;
};

// A field's place in an editor.
struct Entry {
    Editor editor = Editor::None;
    int box = 0;     // entry box from 0, or kBodyBox
    int limit = 0;   // entry limit in characters (the box takes no more than the width)
    int helpId = 0;  // string-table id of the help text; 0: `help` is the text
    const char* help = nullptr;
    Label label;  // the box's name on screen
    Shown shown = Shown::Trimmed;
};

struct Field {
    std::string_view name;  // arrays by element: "LinkHeading[0]"
    std::size_t offset = 0;
    std::size_t width = 0;  // stored bytes
    Rule rule = Rule::Text;
    std::array<Entry, 2> entries{};  // Link2 and Link3 are in two editors
    Kind kind = Kind::Text;          // filled from the member's type

    bool inEditor(Editor editor) const {
        return entries[0].editor == editor || entries[1].editor == editor;
    }
};

namespace table {

template <class T>
struct Stored;
template <std::size_t N>
struct Stored<FixedText<N>> {
    static constexpr Kind kind = Kind::Text;
    static constexpr std::size_t width = N;
};
template <>
struct Stored<std::int32_t> {
    static constexpr Kind kind = Kind::Whole32;
    static constexpr std::size_t width = 4;
};
template <>
struct Stored<std::int16_t> {
    static constexpr Kind kind = Kind::Whole16;
    static constexpr std::size_t width = 2;
};
template <>
struct Stored<Currency> {
    static constexpr Kind kind = Kind::Currency;
    static constexpr std::size_t width = 8;
};
template <>
struct Stored<StyleIndexArray> {
    static constexpr Kind kind = Kind::Positions;
    static constexpr std::size_t width = 20;
};

// A row of the table bound to its record member (an element of it, for the link arrays).
template <class Record, class Member, class Value>
struct Row {
    using ValueType = Value;
    Field field;
    Member Record::*member;
    int element;

    template <class Self>
    constexpr auto& of(Self& record) const {
        if constexpr (std::is_same_v<Member, Value>) {
            return record.*member;
        } else {
            return (record.*member)[static_cast<std::size_t>(element)];
        }
    }
};

template <class Record, class Member>
constexpr auto row(Member Record::*member, Field field) {
    field.kind = Stored<Member>::kind;
    return Row<Record, Member, Member>{field, member, -1};
}
template <class Record, class Value, std::size_t N>
constexpr auto row(std::array<Value, N> Record::*member, int element, Field field) {
    field.kind = Stored<Value>::kind;
    return Row<Record, std::array<Value, N>, Value>{field, member, element};
}

constexpr Entry box(Editor editor, int index, int limit, int helpId, Label label,
                    Shown shown = Shown::Trimmed) {
    return {editor, index, limit, helpId, nullptr, label, shown};
}
constexpr Entry box(Editor editor, int index, int limit, const char* help, Label label,
                    Shown shown = Shown::Trimmed) {
    return {editor, index, limit, 0, help, label, shown};
}
constexpr Entry body(Editor editor, int helpId, Label label) {
    return {editor, kBodyBox, 3000, helpId, nullptr, label, Shown::Trimmed};
}

constexpr Editor P = Editor::Profile;
constexpr Editor D = Editor::Product;
constexpr Editor L1 = Editor::LinkPage1;
constexpr Editor L2 = Editor::LinkPage2;
constexpr Shown kRight = Shown::RightTrimmed;

constexpr Label kPicture{"Picture", "Image"};
constexpr Label kPictureText{"Picture text", "Texte de l'image"};
constexpr Label kVideoText{"Video text", "Texte de la vidéo"};
constexpr const char* kLinkVideoHelp = "Enter up to 400 characters of text to go with a Video";

// clang-format off
inline constexpr auto kPage = std::tuple{
    row(&PageRecord::RecordNo, {"RecordNo", 0, 4, Rule::RecordNo}),
    row(&PageRecord::DomainName, {"DomainName", 4, 50, Rule::Text,
        {box(P, 0, 50, 20, {"Domain name", "Nom de domaine"}, kRight)}}),
    row(&PageRecord::Title, {"Title", 54, 50, Rule::Text,
        {box(P, 1, 40, 21, {"Title", "Titre"}, kRight)}}),
    row(&PageRecord::Heading, {"Heading", 104, 50, Rule::Text,
        {box(P, 2, 50, 22, {"Heading", "En-tête"}, kRight)}}),
    row(&PageRecord::LogoImage, {"LogoImage", 154, 100, Rule::Picture,
        {box(P, 3, 255, 23, {"Logo picture", "Image du logo"}, kRight)}}),
    row(&PageRecord::CompanyName, {"CompanyName", 254, 30, Rule::Text,
        {box(P, 4, 40, 24, {"Company", "Société"}, kRight)}}),
    row(&PageRecord::CompanyAddress, {"CompanyAddress", 284, 40, Rule::Text,
        {box(P, 5, 20, 25, {"Address", "Adresse"}, kRight)}}),
    row(&PageRecord::City, {"City", 324, 20, Rule::Text,
        {box(P, 6, 24, 26, {"City", "Ville"}, kRight)}}),
    row(&PageRecord::PostCode, {"PostCode", 344, 24, Rule::Text,
        {box(P, 7, 22, 27, {"Post code, country", "Code postal, pays"}, kRight)}}),
    row(&PageRecord::Phone, {"Phone", 368, 22, Rule::Text,
        {box(P, 8, 22, 28, {"Phone", "Téléphone"}, kRight)}}),
    row(&PageRecord::Fax, {"Fax", 390, 22, Rule::Text,
        {box(P, 9, 40, 29, {"Fax", "Télécopie"}, kRight)}}),
    row(&PageRecord::Email, {"Email", 412, 40, Rule::Text,
        {box(P, 10, 40, 30, {"E-mail", "Courriel"}, kRight)}}),
    row(&PageRecord::Link1, {"Link1", 452, 50, Rule::Text,
        {box(P, 11, 40, 31, {"Link 1 (products)", "Lien 1 (produits)"}, kRight)}}),
    row(&PageRecord::Link2, {"Link2", 502, 50, Rule::Text,
        {box(P, 12, 40, 32, {"Link 2", "Lien 2"}, kRight),
         box(L1, 0, 50, 80, {"Link title", "Titre du lien"})}}),
    row(&PageRecord::Link3, {"Link3", 552, 50, Rule::Text,
        {box(P, 13, 40, 33, {"Link 3", "Lien 3"}, kRight),
         box(L2, 0, 50, 80, {"Link title", "Titre du lien"})}}),
    row(&PageRecord::Link4, {"Link4", 602, 50, Rule::Text,
        {box(P, 14, 40, 34, {"Link 4 (contact)", "Lien 4 (coordonnées)"}, kRight)}}),
    row(&PageRecord::Reserved1, {"Reserved1", 652, 50, Rule::Kept}),
    row(&PageRecord::VideoText, {"VideoText", 702, 400, Rule::Text,
        {box(P, 15, 250, 35, kVideoText, kRight)}}),
    row(&PageRecord::ImageText, {"ImageText", 1102, 400, Rule::Text,
        {box(P, 16, 250, 36, kPictureText, kRight)}}),
    row(&PageRecord::BodyText, {"BodyText", 1502, 3000, Rule::Trimmed,
        {body(P, 47, {"Home page text", "Texte de la page d'accueil"})}}),
    row(&PageRecord::FtpUserName, {"FtpUserName", 4502, 30, Rule::Text}),
    row(&PageRecord::FtpPassword, {"FtpPassword", 4532, 30, Rule::Text}),
    row(&PageRecord::FtpHost, {"FtpHost", 4562, 50, Rule::Text}),
    row(&PageRecord::CurrencyName, {"CurrencyName", 4612, 20, Rule::Text,
        {box(P, 18, 20, "Either U.S. or Euro...", {"Currency name", "Nom de la monnaie"},
             Shown::AsStored)}}),
    row(&PageRecord::CurrencySymbol, {"CurrencySymbol", 4632, 3, Rule::Text,
        {box(P, 17, 3, "Either $ or E...", {"Currency symbol", "Symbole monétaire"},
             Shown::AsStored)}}),
    row(&PageRecord::LinkHeading, 0, {"LinkHeading[0]", 4635, 50, Rule::Text,
        {box(L1, 1, 50, 81, {"Heading", "En-tête"})}}),
    row(&PageRecord::LinkHeading, 1, {"LinkHeading[1]", 4685, 50, Rule::Text,
        {box(L2, 1, 50, 81, {"Heading", "En-tête"})}}),
    row(&PageRecord::LinkImage, 0, {"LinkImage[0]", 4735, 100, Rule::Picture,
        {box(L1, 2, 255, 82, kPicture)}}),
    row(&PageRecord::LinkImage, 1, {"LinkImage[1]", 4835, 100, Rule::Picture,
        {box(L2, 2, 255, 82, kPicture)}}),
    row(&PageRecord::LinkImageText, 0, {"LinkImageText[0]", 4935, 400, Rule::Text,
        {box(L1, 3, 400, 83, kPictureText)}}),
    row(&PageRecord::LinkImageText, 1, {"LinkImageText[1]", 5335, 400, Rule::Text,
        {box(L2, 3, 400, 83, kPictureText)}}),
    row(&PageRecord::LinkVideoText, 0, {"LinkVideoText[0]", 5735, 400, Rule::Text,
        {box(L1, 4, 400, kLinkVideoHelp, kVideoText)}}),
    row(&PageRecord::LinkVideoText, 1, {"LinkVideoText[1]", 6135, 400, Rule::Text,
        {box(L2, 4, 400, kLinkVideoHelp, kVideoText)}}),
    row(&PageRecord::LinkText, 0, {"LinkText[0]", 6535, 3000, Rule::Trimmed,
        {body(L1, 84, {"Page text", "Texte de la page"})}}),
    row(&PageRecord::LinkText, 1, {"LinkText[1]", 9535, 3000, Rule::Trimmed,
        {body(L2, 84, {"Page text", "Texte de la page"})}}),
};

inline constexpr auto kProduct = std::tuple{
    row(&ProductRecord::RecordNo, {"RecordNo", 0, 4, Rule::RecordNo}),
    row(&ProductRecord::ProductName, {"ProductName", 4, 40, Rule::Text,
        {box(D, 0, 30, 40, {"Product name", "Nom du produit"})}}),
    row(&ProductRecord::Description, {"Description", 44, 40, Rule::Text,
        {box(D, 1, 40, 41, {"Description", "Description"})}}),
    row(&ProductRecord::QuantityPerUnit, {"QuantityPerUnit", 84, 2, Rule::Quantity,
        {box(D, 2, 4, 42, {"Quantity per unit", "Quantité par unité"})}}),
    row(&ProductRecord::UnitPrice, {"UnitPrice", 86, 8, Rule::Price,
        {box(D, 3, 10, 43, {"Unit price", "Prix unitaire"})}}),
    row(&ProductRecord::ProductImage, {"ProductImage", 94, 100, Rule::Picture,
        {box(D, 4, 255, 44, kPicture)}}),
    row(&ProductRecord::BodyText, {"BodyText", 194, 3000, Rule::Trimmed,
        {body(D, 47, {"Product text", "Texte du produit"})}}),
    row(&ProductRecord::ImageText, {"ImageText", 3194, 400, Rule::Text,
        {box(D, 5, 250, 45, kPictureText)}}),
    row(&ProductRecord::VideoText, {"VideoText", 3594, 400, Rule::Text,
        {box(D, 6, 250, 46, kVideoText)}}),
};

// The style picker stores positions and derives the colour, font and size texts from them; the
// media pickers store the media names and folder. No editor box shows a style field.
inline constexpr auto kStyle = std::tuple{
    row(&StyleRecord::RecordNo, {"RecordNo", 0, 4, Rule::RecordNo}),
    row(&StyleRecord::StyleIndex, {"StyleIndex", 4, 20, Rule::Positions}),
    row(&StyleRecord::ScreenColor, {"ScreenColor", 24, 7, Rule::Kept}),
    row(&StyleRecord::LinkColor, {"LinkColor", 31, 7, Rule::Kept}),
    row(&StyleRecord::ActiveLinkColor, {"ActiveLinkColor", 38, 7, Rule::Kept}),
    row(&StyleRecord::BoxColor, {"BoxColor", 45, 7, Rule::Kept}),
    row(&StyleRecord::BoxTextColor, {"BoxTextColor", 52, 7, Rule::Kept}),
    row(&StyleRecord::BoxFont, {"BoxFont", 59, 30, Rule::Kept}),
    row(&StyleRecord::BoxTextSize, {"BoxTextSize", 89, 1, Rule::Kept}),
    row(&StyleRecord::TextColor, {"TextColor", 90, 7, Rule::Kept}),
    row(&StyleRecord::TextSize, {"TextSize", 97, 1, Rule::Kept}),
    row(&StyleRecord::TextFont, {"TextFont", 98, 30, Rule::Kept}),
    row(&StyleRecord::BackgroundFile, {"BackgroundFile", 128, 12, Rule::Text}),
    row(&StyleRecord::BannerFile, {"BannerFile", 140, 12, Rule::Text}),
    row(&StyleRecord::RulerFile, {"RulerFile", 152, 12, Rule::Text}),
    row(&StyleRecord::ImageFile, {"ImageFile", 164, 12, Rule::Text}),
    row(&StyleRecord::ControlFile, {"ControlFile", 176, 12, Rule::Text}),
    row(&StyleRecord::SoundFile, {"SoundFile", 188, 12, Rule::Text}),
    row(&StyleRecord::VideoFile, {"VideoFile", 200, 12, Rule::Text}),
    row(&StyleRecord::MediaFolder, {"MediaFolder", 212, 255, Rule::MediaFolder}),
    row(&StyleRecord::LinkToProfile, {"LinkToProfile", 467, 2, Rule::Flag}),
};
// clang-format on

template <class Record>
constexpr const auto& of() {
    if constexpr (std::is_same_v<Record, PageRecord>) {
        return kPage;
    } else if constexpr (std::is_same_v<Record, ProductRecord>) {
        return kProduct;
    } else {
        static_assert(std::is_same_v<Record, StyleRecord>);
        return kStyle;
    }
}

template <class Record>
constexpr auto fieldArrayOf() {
    return std::apply(
        [](const auto&... rows) { return std::array<Field, sizeof...(rows)>{rows.field...}; },
        of<Record>());
}

// True when the rows lie one after the other from byte 0, each as wide as its member stores,
// and end at the record's length: the table describes the record bytes exactly.
template <class Record>
consteval bool tiles() {
    std::size_t at = 0;
    bool ok = true;
    std::apply(
        [&](const auto&... rows) {
            ((ok = ok && rows.field.offset == at &&
                   rows.field.width ==
                       Stored<typename std::remove_cvref_t<decltype(rows)>::ValueType>::width,
              at += rows.field.width),
             ...);
        },
        of<Record>());
    return ok && at == Record::kLength;
}

static_assert(tiles<PageRecord>(), "the page fields must tile the page record");
static_assert(tiles<ProductRecord>(), "the product fields must tile the product record");
static_assert(tiles<StyleRecord>(), "the style fields must tile the style record");

inline constexpr auto kPageFields = fieldArrayOf<PageRecord>();
inline constexpr auto kProductFields = fieldArrayOf<ProductRecord>();
inline constexpr auto kStyleFields = fieldArrayOf<StyleRecord>();

}  // namespace table

// Calls f(field, value) for every field of `record` in stored order, `value` being the record's
// member (or array element) for that field.
template <class Self, class F>
constexpr void forEach(Self& record, F&& f) {
    using Record = std::remove_const_t<Self>;
    std::apply([&](const auto&... rows) { (f(rows.field, rows.of(record)), ...); },
               table::of<Record>());
}

// The fields of each record, in stored order.
inline std::span<const Field> pageFields() {
    return table::kPageFields;
}
inline std::span<const Field> productFields() {
    return table::kProductFields;
}
inline std::span<const Field> styleFields() {
    return table::kStyleFields;
}

template <class Record>
std::span<const Field> fieldsOf() {
    if constexpr (std::is_same_v<Record, PageRecord>) {
        return pageFields();
    } else if constexpr (std::is_same_v<Record, ProductRecord>) {
        return productFields();
    } else {
        return styleFields();
    }
}

// The field named `name`, or nothing for a name the record does not have.
const Field* find(std::span<const Field> fields, std::string_view name);

// A box of an editor: the field it shows and how.
struct EditorBox {
    const Field* field;
    const Entry* entry;
};
// The boxes of `editor` by box number, its rich text box (kBodyBox) last.
std::vector<EditorBox> boxesOf(Editor editor);
// The number of entry boxes of `editor`, the rich text box not counted.
constexpr int boxCount(Editor editor) {
    int count = 0;
    for (const auto& fields : {std::span<const Field>(table::kPageFields),
                               std::span<const Field>(table::kProductFields)}) {
        for (const Field& field : fields) {
            for (const Entry& entry : field.entries) {
                if (editor != Editor::None && entry.editor == editor && entry.box != kBodyBox) {
                    ++count;
                }
            }
        }
    }
    return count;
}

}  // namespace tarvomen::fields

namespace tarvomen {

template <class Self, class Visitor>
void PageRecord::visit(Self& r, Visitor&& v) {
    fields::forEach(r, [&](const fields::Field& field, auto& value) { v(field.name, value); });
}
template <class Self, class Visitor>
void ProductRecord::visit(Self& r, Visitor&& v) {
    fields::forEach(r, [&](const fields::Field& field, auto& value) { v(field.name, value); });
}
template <class Self, class Visitor>
void StyleRecord::visit(Self& r, Visitor&& v) {
    fields::forEach(r, [&](const fields::Field& field, auto& value) { v(field.name, value); });
}

}  // namespace tarvomen
