#include "app/cli/completion.h"

#include <algorithm>
#include <array>

namespace Cli {
namespace {

// What the program takes instead of a subcommand.
struct FirstWord {
    std::string_view Word;
    std::string_view Summary;
};
constexpr std::array<FirstWord, 3> Palettes{{
    {"C", "colour screen"},
    {"M", "monochrome screen"},
    {"B", "monochrome screen"},
}};
constexpr std::array<FirstWord, 2> ProgramOptions{{
    {"--help", "show the usage"},
    {"--version", "show the version"},
}};

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// True for a word every one of the three shells reads as itself, unquoted.
bool Plain(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_' || c == '.' || c == '/' || c == ',' || c == '+'))
            return false;
    return true;
}

// Single quotes for bash or zsh, a quote inside closing and reopening them.
std::string PosixQuoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string PosixWord(std::string_view text) {
    return Plain(text) ? std::string(text) : PosixQuoted(text);
}

// A word for fish, whose single quotes take \' and \\.
std::string FishWord(std::string_view text) {
    if (Plain(text)) return std::string(text);
    std::string out = "'";
    for (char c : text) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// Text inside a field of zsh's _arguments or _describe, where these characters end it.
std::string ZshField(std::string_view text, std::string_view special = "\\:[]") {
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

// One subcommand with its options, each as its usage describes it.
struct Entry {
    std::string_view Name;
    std::string_view Summary;
    std::vector<UsageOption> Options;
    bool Words;
    bool Subcommands;
};

std::vector<Entry> Entries(std::span<const CompletionEntry> entries) {
    std::vector<Entry> out;
    for (const CompletionEntry& e : entries) {
        const UsageParts usage = ParseUsage(e.Usage);
        Entry entry{e.Name, e.Summary, {}, usage.Words, usage.Subcommands};
        for (const std::string& name : Split(e.Options, ' ')) {
            UsageOption option{name, "", {}};
            for (const UsageOption& u : usage.Options)
                if (u.Name == name) option = u;
            entry.Options.push_back(option);
        }
        out.push_back(entry);
    }
    return out;
}

std::vector<std::string> Names(const std::vector<Entry>& entries) {
    std::vector<std::string> names;
    for (const Entry& e : entries) names.emplace_back(e.Name);
    return names;
}

std::string Bash(const std::vector<Entry>& entries) {
    const std::vector<std::string> subcommands = Names(entries);
    std::vector<std::string> first = subcommands;
    for (const FirstWord& w : Palettes) first.emplace_back(w.Word);
    for (const FirstWord& w : ProgramOptions) first.emplace_back(w.Word);
    const auto words = [](const std::vector<std::string>& list) {
        return "mapfile -t COMPREPLY < <(compgen -W " + PosixQuoted(Joined(list)) + " -- \"$cur\")";
    };
    std::string out =
        "# bash completion for quorvant, written by `quorvant help --bash-completion`\n"
        "# The program's own folder of locks is no file to name.\n"
        "_quorvant_files() {\n"
        "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n"
        "    local i\n"
        "    for i in \"${!COMPREPLY[@]}\"; do\n"
        "        if [[ ${COMPREPLY[i]} == .quorvant || ${COMPREPLY[i]} == */.quorvant ]]; then\n"
        "            unset 'COMPREPLY[i]'\n"
        "        fi\n"
        "    done\n"
        "}\n"
        "_quorvant() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        "    COMPREPLY=()\n"
        "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
        "        " +
        words(first) +
        "\n"
        "        return\n"
        "    fi\n"
        "    case ${COMP_WORDS[1]} in\n";
    for (const Entry& e : entries) {
        out += "    " + PosixWord(e.Name) + ")\n";
        std::vector<std::string> names, free;
        for (const UsageOption& o : e.Options) {
            names.push_back(o.Name);
            if (!o.Value.empty() && o.Choices.empty()) free.push_back(PosixWord(o.Name));
        }
        std::string values;
        for (const UsageOption& o : e.Options) {
            if (o.Choices.empty()) continue;
            // A list's last choice, after what comes before its last comma.
            const std::string choose =
                o.List ? "local head=${cur%\"${cur##*,}\"}\n            "
                         "mapfile -t COMPREPLY < <(compgen -P \"$head\" -W " +
                             PosixQuoted(Joined(o.Choices)) + " -- \"${cur##*,}\")"
                       : words(o.Choices);
            values += "        " + PosixWord(o.Name) + ")\n            " + choose +
                      "\n            return\n            ;;\n";
        }
        if (!free.empty()) {
            std::string pattern;
            for (const std::string& f : free) pattern += (pattern.empty() ? "" : " | ") + f;
            values += "        " + pattern + ") return ;;\n";
        }
        if (!values.empty()) out += "        case $prev in\n" + values + "        esac\n";
        const std::string rest = e.Words         ? std::string("_quorvant_files")
                                 : e.Subcommands ? words(subcommands)
                                                 : std::string();
        if (!names.empty() && !rest.empty())
            out += "        if [[ $cur == -* ]]; then\n            " + words(names) +
                   "\n        else\n            " + rest + "\n        fi\n";
        else if (!names.empty())
            out +=
                "        if [[ $cur == -* ]]; then\n            " + words(names) + "\n        fi\n";
        else if (!rest.empty())
            out += "        " + rest + "\n";
        out += "        ;;\n";
    }
    out += "    esac\n"
           "}\n"
           "complete -o filenames -F _quorvant quorvant\n";
    return out;
}

std::string Zsh(const std::vector<Entry>& entries) {
    std::string out = "#compdef quorvant\n"
                      "# zsh completion for quorvant, written by `quorvant help --zsh-completion`\n"
                      "_quorvant() {\n"
                      "    local curcontext=$curcontext state line\n"
                      "    local -a subcommands palettes\n"
                      "    subcommands=(\n";
    for (const Entry& e : entries)
        out +=
            "        " + PosixWord(ZshField(e.Name, "\\:") + ":" + std::string(e.Summary)) + "\n";
    out += "    )\n    palettes=(\n";
    for (const FirstWord& w : Palettes)
        out += "        " + PosixWord(std::string(w.Word) + ":" + std::string(w.Summary)) + "\n";
    out += "    )\n    _arguments -C \\\n";
    for (const FirstWord& w : ProgramOptions)
        out += "        " +
               PosixWord("(- *)" + std::string(w.Word) + "[" + ZshField(w.Summary) + "]") + " \\\n";
    out += "        '1: :->first' \\\n"
           "        '*:: :->argument'\n"
           "    case $state in\n"
           "    first)\n"
           "        _describe -t subcommands subcommand subcommands\n"
           "        _describe -t palettes screen palettes\n"
           "        ;;\n"
           "    argument)\n"
           "        case $line[1] in\n";
    for (const Entry& e : entries) {
        out += "        " + PosixWord(e.Name) + ")\n";
        std::vector<std::string> arguments;
        for (const UsageOption& o : e.Options) {
            if (o.Value.empty()) {
                arguments.push_back(o.Name);
                continue;
            }
            std::string action = " ";
            if (o.List) {
                action = "_values -s , " +
                         ZshField(o.Name.substr(o.Name.find_first_not_of('-')), "\\:() ");
                for (const std::string& c : o.Choices) action += " " + ZshField(c, "\\:() ");
            } else if (!o.Choices.empty()) {
                action = "(";
                for (const std::string& c : o.Choices)
                    action += (action == "(" ? "" : " ") + ZshField(c, "\\:() ");
                action += ")";
            }
            const std::string value = ZshField(o.Value);
            arguments.push_back(o.Name + "=[" + value + "]:" + value + ":" + action);
        }
        if (e.Words) arguments.push_back("*:file:_files -F \"(.quorvant */.quorvant)\"");
        if (e.Subcommands) arguments.push_back("*:subcommand:(" + Joined(Names(entries)) + ")");
        if (arguments.empty()) {
            out += "            _message 'no more arguments'\n";
        } else {
            out += "            _arguments";
            for (const std::string& a : arguments) out += " \\\n                " + PosixWord(a);
            out += "\n";
        }
        out += "            ;;\n";
    }
    out += "        esac\n"
           "        ;;\n"
           "    esac\n"
           "}\n"
           "# Autoloaded from fpath it completes at once; sourced, it binds itself.\n"
           "if [ \"$funcstack[1]\" = _quorvant ]; then\n"
           "    _quorvant \"$@\"\n"
           "else\n"
           "    compdef _quorvant quorvant\n"
           "fi\n";
    return out;
}

std::string Fish(const std::vector<Entry>& entries) {
    std::string out =
        "# fish completion for quorvant, written by `quorvant help --fish-completion`\n"
        "function __quorvant_needs_subcommand\n"
        "    test (count (commandline -opc)) -eq 1\n"
        "end\n"
        "function __quorvant_subcommand_is\n"
        "    set -l words (commandline -opc)\n"
        "    test (count $words) -ge 2; and test \"$words[2]\" = \"$argv[1]\"\n"
        "end\n"
        "function __quorvant_files\n"
        "    # The program's own folder of locks is no file to name.\n"
        "    __fish_complete_path (commandline -ct) | string match -rv "
        "'(^|/)\\.quorvant/?(\\t.*)?$'\n"
        "end\n"
        "# The choices of a list, each after what the word holds up to its last comma.\n"
        "function __quorvant_list\n"
        "    set -l value (string replace -r -- '^--[^=]*=' '' (commandline -ct))\n"
        "    set -l head (string replace -r -- '[^,]*$' '' $value)\n"
        "    printf '%s\\n' $head$argv\n"
        "end\n"
        "complete -c quorvant -f\n";
    const std::string first = "complete -c quorvant -n __quorvant_needs_subcommand ";
    for (const Entry& e : entries)
        out += first + "-a " + FishWord(e.Name) + " -d " + FishWord(e.Summary) + "\n";
    for (const FirstWord& w : Palettes)
        out += first + "-a " + FishWord(w.Word) + " -d " + FishWord(w.Summary) + "\n";
    for (const FirstWord& w : ProgramOptions)
        out += first + "-l " + FishWord(w.Word.substr(2)) + " -d " + FishWord(w.Summary) + "\n";
    for (const Entry& e : entries) {
        const std::string line = "complete -c quorvant -n " +
                                 FishWord("__quorvant_subcommand_is " + FishWord(e.Name)) + " ";
        for (const UsageOption& o : e.Options) {
            const std::string_view name = o.Name;
            std::string option;
            if (name.starts_with("--"))
                option = "-l " + FishWord(name.substr(2));
            else if (name.size() == 2 && name[0] == '-')
                option = "-s " + FishWord(name.substr(1));
            else
                option = "-o " + FishWord(name.substr(name.starts_with('-') ? 1 : 0));
            // Choices are their own description; shown beside each, the list would repeat.
            if (o.List)
                option += " -x -a " + FishWord("(__quorvant_list " + Joined(o.Choices) + ")");
            else if (!o.Choices.empty())
                option += " -x -a " + FishWord(Joined(o.Choices));
            else if (!o.Value.empty())
                option += " -x -d " + FishWord(o.Value);
            out += line + option + "\n";
        }
        if (e.Words) out += line + "-a '(__quorvant_files)'\n";
        if (e.Subcommands) out += line + "-a " + FishWord(Joined(Names(entries))) + "\n";
    }
    return out;
}

} // namespace

UsageParts ParseUsage(std::string_view usage) {
    UsageParts parts;
    const std::vector<std::string> tokens = Split(usage, ' ');
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::string_view token = tokens[i];
        // "(--last|--line N)", one of them needed, reads as brackets do.
        const auto opener = [](std::string_view t) {
            return t.starts_with('[') || t.starts_with('(');
        };
        const auto closer = [](std::string_view t) { return t.ends_with(']') || t.ends_with(')'); };
        const bool opens = opener(token);
        while (opener(token)) token.remove_prefix(1);
        const bool closes = closer(token);
        while (closer(token)) token.remove_suffix(1);
        // A lone bar stands between two forms of the usage.
        if (token.empty() || token == "|") continue;
        if (token == "SUBCOMMAND" || token == "SUBCOMMAND...") {
            parts.Subcommands = true;
            continue;
        }
        if (!token.starts_with('-')) {
            parts.Words = true;
            continue;
        }
        std::string_view names = token;
        std::string value;
        if (const size_t eq = token.find('='); eq != std::string_view::npos) {
            names = token.substr(0, eq);
            value = token.substr(eq + 1);
        } else if (opens && !closes && i + 1 < tokens.size() && closer(tokens[i + 1]) &&
                   !opener(tokens[i + 1]) && !tokens[i + 1].starts_with('-')) {
            // "[--by VALUE]": the word that closes the option's brackets is its value.
            value = tokens[++i];
            while (closer(value)) value.pop_back();
        }
        constexpr std::string_view More = ",...";
        const bool list = std::string_view(value).ends_with(More);
        const std::string_view chosen =
            std::string_view(value).substr(0, value.size() - (list ? More.size() : 0));
        const std::vector<std::string> choices =
            chosen.find('|') != std::string::npos ? Split(chosen, '|') : std::vector<std::string>{};
        const std::vector<std::string> alternatives = Split(names, '|');
        for (size_t k = 0; k < alternatives.size(); ++k) {
            const std::string& name = alternatives[k];
            // An option of two forms is one option.
            const bool seen = std::any_of(parts.Options.begin(), parts.Options.end(),
                                          [&](const UsageOption& o) { return o.Name == name; });
            // "--last|--line N": the value is the last alternative's.
            const bool last = k + 1 == alternatives.size();
            if (!seen)
                parts.Options.push_back({name, last ? value : "",
                                         last ? choices : std::vector<std::string>{},
                                         last && list && !choices.empty()});
        }
    }
    return parts;
}

std::string CompletionScript(Shell shell, std::span<const CompletionEntry> entries) {
    const std::vector<Entry> list = Entries(entries);
    switch (shell) {
    case Shell::Bash:
        return Bash(list);
    case Shell::Zsh:
        return Zsh(list);
    case Shell::Fish:
        return Fish(list);
    }
    return "";
}

} // namespace Cli
