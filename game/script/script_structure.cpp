/*
 * Rebuilds a script's layout from its bytes in two passes. The first cuts the lines and records
 * keys, END marks and titles; the second uses the words kept by the first to pair each SELECT with
 * the SWITCH that follows. Message and delimiter-only lines leave an empty word, so they never
 * match a command.
 */
#include "game/script/script_structure.h"

#include <cstring>

#include "a_lib/text_lines.h"

int cut_script_line(const char* data, size_t size, size_t* pos, char* out) {
    if (*pos >= size) return 0;
    TextLineCut cut(out, SCRIPT_LINE_SIZE);
    while (*pos < size) {
        if (cut.take(static_cast<unsigned char>(data[(*pos)++]))) break;
    }
    cut.finish();
    if (out[0] != '\0') cut_comment(out);
    // An empty line still returns 1, which keeps later line numbers in step.
    return 1;
}

void read_script_structure(const char* data, size_t size, ScriptStructure* out) {
    *out = ScriptStructure();
    char line[SCRIPT_LINE_SIZE + 1];
    for (size_t pos = 0; cut_script_line(data, size, &pos, line);)
        out->lines.emplace_back(line);

    const int n = static_cast<int>(out->lines.size());
    out->keys.resize(out->lines.size());
    out->is_end.assign(out->lines.size(), 0);
    std::vector<std::string> words(out->lines.size());
    ParsedLine parsed;
    for (int i = 0; i < n; ++i) {
        parse_line(out->lines[i].c_str(), &parsed);
        if (parsed.count == 0) continue;
        char key[SCRIPT_LINE_SIZE + 1];
        trim_label(parsed.raw0, key, sizeof key);
        out->keys[i] = key;
        words[i] = parsed.message ? "" : parsed.word();
        out->is_end[i] = words[i] == "END";
        if (out->is_end[i] && out->first_end < 0) out->first_end = i;
        if (words[i] == "TITLE_SET") out->titles.push_back({i, parsed.arg(1) ? parsed.arg(1) : ""});
    }

    // Choice blocks: a SELECT's executor reads the n lines after it; the SWITCH that
    // answers it reads its own n lines. Lines taken as rows are not looked at as commands.
    ChoiceBlock* open = nullptr;
    for (int i = 0; i < n; ++i) {
        if (words[i] != "SELECT" && words[i] != "SWITCH") continue;
        parse_line(out->lines[i].c_str(), &parsed);
        const int count = parsed.num(2);
        // A negative count takes no rows, though the block keeps the number as written.
        const int take = count < 0 ? 0 : count;
        std::vector<int> rows;
        // Stops at the end of the script: with 13 lines, a SELECT at index 10 asking for 4 rows
        // gets 11 and 12.
        for (int k = 1; k <= take && i + k < n; ++k)
            rows.push_back(i + k);
        if (words[i] == "SELECT") {
            out->choices.push_back(ChoiceBlock());
            // push_back may move the blocks, so the pointer is taken afresh after each one.
            open = &out->choices.back();
            open->select_line = i;
            open->count = count;
            open->rows = rows;
        } else if (open) {
            open->switch_line = i;
            open->switch_count = count;
            open->cases = rows;
            open = nullptr;
        }
        // Skips the rows: from index 10 with 3 rows, i becomes 13 and the loop goes on at 14.
        i += static_cast<int>(rows.size());
    }
}
