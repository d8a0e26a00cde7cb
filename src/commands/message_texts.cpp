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

// The values not yet put in a hole.
struct Values {
    const std::string_view* At;
    const std::string_view* End;
    std::string_view Next() { return At == End ? std::string_view() : *At++; }
    void Skip(size_t n) {
        while (n-- > 0) Next();
    }
    // True when one of the next n is missing, empty or only blanks.
    bool AnyBlank(size_t n) const {
        for (const std::string_view* v = At; n-- > 0; ++v)
            if (v >= End || v->find_first_not_of(' ') == std::string_view::npos) return true;
        return false;
    }
};

size_t HoleCount(std::string_view segment) {
    size_t count = 0;
    for (size_t at = segment.find('{'); at != std::string_view::npos;
         at = segment.find('{', at + 1))
        if (segment.substr(at, WholeHole.size()) == WholeHole ||
            segment.substr(at, ShortenableHole.size()) == ShortenableHole)
            ++count;
    return count;
}

// Appends segment, its holes filled in order from values.
void AddFilled(MessageText& text, std::string_view segment, Values& values) {
    size_t from = 0;
    for (size_t at = segment.find('{'); at != std::string_view::npos; at = segment.find('{', at)) {
        const bool whole = segment.substr(at, WholeHole.size()) == WholeHole;
        const bool shortenable = segment.substr(at, ShortenableHole.size()) == ShortenableHole;
        if (!whole && !shortenable) {
            ++at;
            continue;
        }
        AddFixed(text, segment.substr(from, at - from));
        if (whole)
            AddFixed(text, values.Next());
        else
            text.Pieces.push_back({std::string(values.Next()), true});
        at += whole ? WholeHole.size() : ShortenableHole.size();
        from = at;
    }
    AddFixed(text, segment.substr(from));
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
    Values left{values.begin(), values.end()};
    for (size_t from = 0; from < form.size();) {
        const size_t open = form.find('[', from);
        AddFilled(text, form.substr(from, open - from), left);
        if (open == std::string_view::npos) break;
        const size_t close = form.find(']', open);
        const std::string_view part = form.substr(open + 1, close - open - 1);
        const size_t bar = part.find('|');
        const std::string_view given = part.substr(0, bar);
        const std::string_view instead =
            bar == std::string_view::npos ? std::string_view() : part.substr(bar + 1);
        // A part with an empty value would leave a hole: its other words stand in for it.
        if (left.AnyBlank(HoleCount(given))) {
            left.Skip(HoleCount(given));
            AddFixed(text, instead);
        } else {
            AddFilled(text, given, left);
        }
        from = close + 1;
    }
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
