// What a drawn ranking list shows, row by row, read from its texts.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/online/RankingBoard.h"

namespace game::test {

// Turns a drawn board into plain values that a test can compare whole. Rows walks the active
// children of the list's "Content" object through RowObject and RowText, and PrintTo makes a
// failed comparison readable.
struct Row {
    std::string index, name, score;
    bool operator==(const Row&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Row.
inline void PrintTo(const Row& row, std::ostream* out) {
    *out << "{" << row.index << ", " << row.name << ", " << row.score << "}";
}

inline fl::GameObject* RowObject(const RankingBoard& board, std::size_t i) {
    fl::GameObject* list = board.panelTop.Get();
    fl::GameObject* content = list ? list->FindChild("Content") : nullptr;
    if (!content) return nullptr;
    std::size_t seen = 0;
    // Inactive children are skipped without being counted: with active, inactive, active, index 1
    // is the third child.
    for (const auto& child : content->children())
        if (child->activeSelf() && seen++ == i) return child.get();
    return nullptr;
}

inline fl::ui::Text* RowText(const RankingBoard& board, std::size_t i, const char* field) {
    fl::GameObject* row = RowObject(board, i);
    fl::GameObject* o = row ? row->FindChild(field) : nullptr;
    return o ? o->GetComponentInChildren<fl::ui::Text>(true) : nullptr;
}

inline std::vector<Row> Rows(const RankingBoard& board) {
    std::vector<Row> rows;
    for (std::size_t i = 0; RowObject(board, i); ++i) {
        auto text = [&](const char* f) {
            fl::ui::Text* t = RowText(board, i, f);
            // The marker keeps a missing text apart from one that is there but empty.
            return t ? t->text : "<none>";
        };
        rows.push_back({text("Index"), text("Name"), text("Score")});
    }
    return rows;
}

}  // namespace game::test
