#include "commands/message_texts.h"

namespace Commands {

namespace {

constexpr std::string_view WholeHole = "{}";
constexpr std::string_view ShortenableHole = "{~}";

void AddFixed(MessageText& text, std::string_view fixed) {
    if (fixed.empty()) return;
    if (!text.Pieces.empty() && !text.Pieces.back().Shortenable)
        text.Pieces.back().Text += fixed;
    else
        text.Pieces.push_back({std::string(fixed), false});
}

} // namespace

bool MessageText::Empty() const {
    for (const MessagePiece& p : Pieces)
        if (!p.Text.empty()) return false;
    return true;
}

std::string MessageText::Whole() const {
    std::string out;
    for (const MessagePiece& p : Pieces) out += p.Text;
    return out;
}

MessageText Fill(std::string_view form, std::initializer_list<std::string_view> values) {
    MessageText text;
    const std::string_view* value = values.begin();
    const auto next = [&] { return value == values.end() ? std::string_view() : *value++; };
    size_t from = 0;
    for (size_t at = form.find('{'); at != std::string_view::npos; at = form.find('{', at)) {
        const bool whole = form.substr(at, WholeHole.size()) == WholeHole;
        const bool shortenable = form.substr(at, ShortenableHole.size()) == ShortenableHole;
        if (!whole && !shortenable) {
            ++at;
            continue;
        }
        AddFixed(text, form.substr(from, at - from));
        if (whole)
            AddFixed(text, next());
        else
            text.Pieces.push_back({std::string(next()), true});
        at += whole ? WholeHole.size() : ShortenableHole.size();
        from = at;
    }
    AddFixed(text, form.substr(from));
    return text;
}

MessageText Message(MessageId id, std::initializer_list<std::string_view> values) {
    return Fill(MessageForms[static_cast<size_t>(id)].Form, values);
}

std::string Shell(ShellId id, std::initializer_list<std::string_view> values) {
    return Fill(ShellForms[static_cast<size_t>(id)].Form, values).Whole();
}

std::string Piece(PieceId id, std::initializer_list<std::string_view> values) {
    return Fill(PieceForms[static_cast<size_t>(id)].Form, values).Whole();
}

} // namespace Commands
