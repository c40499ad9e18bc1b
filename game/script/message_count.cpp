#include "game/script/message_count.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "a_lib/a_file.h"
#include "game/script/script_structure.h"
#include "game/state/content_tables.h"

namespace {

// The whole file through the file layer (a plain file or an archive member).
bool read_whole(const char* path, std::string* bytes) {
    FileHandle file;
    if (!file.OpenRO(path)) return false;
    const int size = file.Size();
    bytes->assign(size > 0 ? static_cast<size_t>(size) : 0, '\0');
    const int got = size > 0 ? file.Read(bytes->data(), size) : 0;
    file.Close();
    if (got < 0) return false;
    bytes->resize(static_cast<size_t>(got));
    return true;
}

} // namespace

void count_messages() {
    std::memset(message_counts, 0, sizeof message_counts);
    int title = 0; // carries over from one file to the next
    ScriptStructure st;
    for (int s = 0; s < SCRIPT_NAME_COUNT; s++) {
        char path[96];
        // The precision keeps the read inside the row, NUL or not.
        std::snprintf(path, sizeof path, "MACRO\\big5\\%.*s.CPP", SCRIPT_NAME_WIDTH - 1,
                      script_names[s]);
        std::string bytes;
        if (!read_whole(path, &bytes)) continue; // a missing script contributes nothing
        read_script_structure(bytes.data(), bytes.size(), &st);
        const int stop = st.first_end >= 0 ? st.first_end : static_cast<int>(st.lines.size());
        size_t next_title = 0;
        ParsedLine parsed;
        for (int i = 0; i < stop; i++) {
            for (; next_title < st.titles.size() && st.titles[next_title].line <= i; next_title++) {
                const int t = title_index_of(st.titles[next_title].title.c_str());
                if (t >= 0) title = t; // an unknown title leaves the count where it was
            }
            parse_line(st.lines[i].c_str(), &parsed);
            if (parsed.message) message_counts[title]++;
        }
    }
}
