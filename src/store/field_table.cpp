/*
 * Searches a field table by name and collects an editor's boxes from the page and product tables;
 * style fields have no boxes, so they are never searched.
 */
#include "store/field_table.hpp"

#include <algorithm>

namespace tarvomen::fields {

const Field* find(std::span<const Field> fields, std::string_view name) {
    const auto it = std::find_if(fields.begin(), fields.end(),
                                 [&](const Field& field) { return field.name == name; });
    return it == fields.end() ? nullptr : &*it;
}

std::vector<EditorBox> boxesOf(Editor editor) {
    std::vector<EditorBox> boxes;
    for (const std::span<const Field> fields : {pageFields(), productFields()}) {
        for (const Field& field : fields) {
            for (const Entry& entry : field.entries) {
                // None is skipped because every field without a box, and each unused second entry,
                // defaults to Editor::None.
                if (editor != Editor::None && entry.editor == editor) {
                    boxes.push_back({&field, &entry});
                }
            }
        }
    }
    // By box number, the rich text box after the entry boxes.
    std::sort(boxes.begin(), boxes.end(), [](const EditorBox& a, const EditorBox& b) {
        const auto place = [](const EditorBox& box) {
            // The body box's -1 is mapped past any entry number, so it sorts last.
            return box.entry->box == kBodyBox ? 1'000'000 : box.entry->box;
        };
        return place(a) < place(b);
    });
    return boxes;
}

}  // namespace tarvomen::fields
