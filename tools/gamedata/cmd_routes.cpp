// gamedata routes GAME_DIR [--json] — follows every choice and condition of the scripts as
// the game runs them and tells, for each ending of the endings table, one shortest sequence
// of choices that reaches it, or why none does; and which rows of the chosen-choice table
// no play can mark.
//
// The search walks the scripts from a new game's first script with the game's own reader of
// script structure, line parser and command table. Its state is the script position, the
// choice-table cursor, the title, the choice just taken and the values of only those flags
// and registers that some condition reads (an IF_ line, a SELDT condition, or through the
// values an ending carries over); everything else the scripts set does not change where they
// go and is not kept. States are met at choice points and random draws and are memoised, so
// each is expanded once; the search goes by the number of choices (a random draw or an
// assumption about earlier play costs none), so the first way found to an ending is a
// shortest one.
//
// A new game starts with every local at 0. A system flag or register (SR_, SF_) holds what
// earlier play-throughs left: it counts as unknown, and where a condition reads it both
// outcomes are explored (the value a fresh first play-through has, 0, first). One that a
// single condition reads is not kept after the read, since nothing reads it again.
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <queue>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "a_lib/a_file.h"
#include "game/script/command_table.h"
#include "game/script/script_line.h"
#include "game/script/script_structure.h"
#include "game/state/carried_values.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "tools/gamedata/big5_text.h"
#include "tools/gamedata/command.h"

namespace fs = std::filesystem;

namespace {

const char* const FIRST_SCRIPT = "PR_01"; // a new game's first script
constexpr int32_t UNKNOWN = INT32_MIN;    // a system value earlier play left
constexpr size_t STATE_BOUND = 2000000;   // states kept before the search gives up
constexpr long RUN_BOUND = 2000000;       // lines run between two states (a loop without end)
// The cost of a way: its choices first, then how many values of earlier play it needs
// other than a fresh first play's.
constexpr int CHOICE_COST = 1 << 10;
constexpr int ASSUME_COST = 1;

std::string utf8(const std::string& big5) {
    std::string out;
    if (big5_to_utf8(big5, &out, nullptr)) return out;
    return big5;
}

std::string json_text(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char b[8];
            std::snprintf(b, sizeof b, "\\u%04x", c);
            out += b;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

enum Op {
    OP_NONE,
    OP_GOTO,
    OP_IF,
    OP_SELECT,
    OP_SWITCH,
    OP_EXT_GOTO,
    OP_TITLE_SET,
    OP_END,
    OP_RSET,
    OP_RADD,
    OP_RMUL,
    OP_RRND,
    OP_UP,
    OP_DOWN,
    OP_DORMEK_EP,
    OP_OVL_INIT,
    OP_OVL_EXIT,
};

// One line, parsed once with the game's parser.
struct Line {
    Op op = OP_NONE;
    std::string word;
    std::string name; // the flag or register named (IF_, RSET, ...)
    int var = -1;     // its index among the kept values, or -1
    int n = 0;        // the number argument
    bool given = false;
    std::string label; // a jump's label, trimmed by the label rule
    std::string cmp;   // IF_ word
    int target = -1;   // EXT_GOTO: the script's index
    std::string target_name;
    int title = -1;   // TITLE_SET: the title's row
    int ending = -1;  // the row of the endings table whose flag this line names
    std::string text; // the line's arguments as written, for messages
};

// A row of a choice block as the SELECT's executor reads it.
struct ChoiceRow {
    int line = 0;
    bool seldt = false;       // a SELDT line (others are read and do nothing)
    bool conditioned = false; // a condition is given
    int var = -1;             // the condition's kept value
};

struct Script {
    std::string name;
    ScriptStructure st;
    std::vector<Line> lines;
    std::map<int, int> select_at; // SELECT line -> choice block
    std::map<int, int> switch_at; // SWITCH line -> choice block
    std::vector<int> next;        // the first line from this one on that is not OP_NONE
    std::map<int, std::vector<ChoiceRow>> rows_at; // SELECT line -> its rows
};

struct State {
    int script = 0, line = 0, cursor = 0, title = -1, pending = -1;
    int32_t forced = UNKNOWN; // the value assumed for the read on this line
    std::vector<int32_t> v;
};

// A state as the bytes of its memo key, which is also all that is kept of it: the values in
// 16 bits when they all fit (they nearly always do), else in 32.
std::string key_of(const State& s) {
    std::string k;
    const int32_t head[6] = {s.script, s.line, s.cursor, s.title, s.pending, s.forced};
    k.append(reinterpret_cast<const char*>(head), sizeof head);
    const bool narrow = std::all_of(s.v.begin(), s.v.end(), [](int32_t v) {
        return v == UNKNOWN || (v > INT16_MIN && v <= INT16_MAX);
    });
    k.push_back(narrow ? 2 : 4);
    for (int32_t v : s.v) {
        if (narrow) {
            const int16_t n = v == UNKNOWN ? int16_t(INT16_MIN) : int16_t(v);
            k.append(reinterpret_cast<const char*>(&n), sizeof n);
        } else {
            k.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
    }
    return k;
}

State state_of(const std::string& k) {
    State s;
    int32_t head[6];
    std::memcpy(head, k.data(), sizeof head);
    s.script = head[0];
    s.line = head[1];
    s.cursor = head[2];
    s.title = head[3];
    s.pending = head[4];
    s.forced = head[5];
    const size_t width = size_t(k[sizeof head]), at = sizeof head + 1;
    s.v.resize((k.size() - at) / width);
    for (size_t i = 0; i < s.v.size(); ++i) {
        if (width == 2) {
            int16_t n;
            std::memcpy(&n, k.data() + at + 2 * i, 2);
            s.v[i] = n == INT16_MIN ? UNKNOWN : n;
        } else {
            std::memcpy(&s.v[i], k.data() + at + 4 * i, 4);
        }
    }
    return s;
}

enum EdgeKind { EDGE_ROOT, EDGE_CHOICE, EDGE_RANDOM, EDGE_ASSUME };

struct Edge {
    EdgeKind kind = EDGE_ROOT;
    int script = 0, line = 0; // the SELDT row, the RRND line or the line that reads
    int16_t shown = 0, index = 0, shown_count = 0;
    int var = -1; // the value drawn or assumed
    int32_t value = 0;
};

// The edge of a value drawn or assumed at a line.
Edge value_edge(EdgeKind kind, int script, int line, int var, int32_t value) {
    Edge e;
    e.kind = kind;
    e.script = script;
    e.line = line;
    e.var = var;
    e.value = value;
    return e;
}

struct Node {
    const std::string* key = nullptr; // the state
    int dist = 0;
    int parent = -1;
    Edge edge;
};

struct Reached {
    int dist = INT_MAX;
    int parent = -1; // the node whose expansion reached it
    Edge edge;       // the edge taken out of that node (EDGE_ROOT: none)
    int script = 0, line = 0;
};

struct IfStats {
    bool held = false, failed = false;
    int32_t lo = INT32_MAX, hi = INT32_MIN;
};

class Routes {
  public:
    bool Load(std::string* error);
    void Search();
    int Report(bool json, double seconds);

  private:
    int VarOf(const std::string& name) const {
        auto it = var_index_.find(name);
        return it == var_index_.end() ? -1 : it->second;
    }
    int ScriptOf(const std::string& name) const {
        auto it = script_index_.find(name);
        return it == script_index_.end() ? -1 : it->second;
    }
    void Parse(Script& s);
    void FindLiveValues();
    void FindCaps();
    void Cap(State& s, int var) const {
        int32_t& v = s.v[size_t(var)];
        if (cap_[size_t(var)] != INT32_MAX && v != UNKNOWN && v > cap_[size_t(var)])
            v = cap_[size_t(var)];
    }
    void Run(State s, int parent, const Edge& edge, int dist);
    // The value of kept value `var` at this line; UNKNOWN after it forked the state.
    bool Read(State& s, int var, int parent, const Edge& edge, int dist, int32_t* out,
              const std::vector<int32_t>& candidates);
    // The label search from the line after s.line; label_line holds the label's argument.
    bool Seek(State& s, const std::string& label, int label_line);
    struct SeekEnd {
        int target = -1; // the line after the label, or -1: not found
        int title = -1;  // the last TITLE_SET passed
        bool wrapped = false;
    };
    std::unordered_map<int64_t, SeekEnd> seek_cache_;
    void Push(const State& s, int parent, const Edge& edge, int dist);
    void Expand(int id);
    void EndingSet(const State& s, int ending, int parent, const Edge& edge, int dist);
    std::vector<Edge> PathTo(int parent, const Edge& last) const;
    // A choice's text and the label of its CASE.
    void ChoiceOf(const Edge& e, std::string* text, std::string* label) const {
        const Script& sc = scripts_[size_t(e.script)];
        ParsedLine p;
        parse_line(sc.st.lines[size_t(e.line)].c_str(), &p);
        *text = p.arg(1) ? p.arg(1) : "";
        *text = text->size() >= 2 ? text->substr(1, text->size() - 2) : "";
        label->clear();
        for (const ChoiceBlock& b : sc.st.choices)
            if (size_t(e.index) < b.rows.size() && b.rows[size_t(e.index)] == e.line &&
                size_t(e.index) < b.cases.size())
                *label = sc.lines[size_t(b.cases[size_t(e.index)])].label;
    }
    std::vector<std::string> WhyNot(int script, int line) const;
    std::string Where(int script, int line) const {
        return scripts_[size_t(script)].name + ":" + std::to_string(line + 1);
    }

    std::vector<Script> scripts_;
    std::map<std::string, int> script_index_;
    std::vector<std::string> var_names_;
    std::map<std::string, int> var_index_;
    std::vector<char> forgetful_; // a system value read by one condition only
    std::vector<int32_t> initial_;
    std::vector<std::vector<char>> live_;  // per script: the values read from its start on
    std::vector<int32_t> cap_;             // a value that only grows: all above this alike
    std::map<std::string, int> ending_of_; // ending flag -> row of the endings table

    std::vector<Node> nodes_;
    std::unordered_map<std::string, int> seen_;
    using Entry = std::pair<int, int>; // cost, state
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue_;
    std::vector<char> expanded_;
    bool bound_hit_ = false;
    std::string bound_where_;
    std::vector<Reached> reached_ = std::vector<Reached>(ENDING_COUNT);
    std::vector<std::vector<char>> ran_;                     // per script, per line
    std::vector<std::vector<IfStats>> if_stats_;             // per script, per line
    std::vector<std::vector<char>> row_shown_, row_dropped_; // per script, per SELDT line
    std::vector<std::string> problems_;
};

bool Routes::Load(std::string* error) {
    // Every script of the folder: the archive's members or the plain files.
    std::set<std::string> names;
    for (const char* dir : {"MACRO/big5"}) {
        std::error_code ec;
        const fs::path d = fs::path(file_root()) / dir;
        for (const auto& e : fs::directory_iterator(d, ec)) {
            std::string n = e.path().filename().string();
            if (n.size() > 4 &&
                (n.substr(n.size() - 4) == ".CPP" || n.substr(n.size() - 4) == ".cpp"))
                names.insert(n.substr(0, n.size() - 4));
        }
    }
    for (int i = 0; i < SCRIPT_NAME_COUNT; ++i)
        if (script_names[i][0]) names.insert(script_names[i]);
    for (const std::string& n : names) {
        FileHandle f;
        const std::string path = "MACRO\\big5\\" + n + ".CPP";
        if (!f.OpenRO(path.c_str())) continue;
        const int size = f.Size();
        std::string bytes(size_t(std::max(size, 0)), '\0');
        const int got = size > 0 ? f.Read(bytes.data(), size) : 0;
        f.Close();
        if (got != size) continue;
        Script s;
        s.name = n;
        read_script_structure(bytes.data(), bytes.size(), &s.st);
        script_index_[n] = int(scripts_.size());
        scripts_.push_back(std::move(s));
    }
    if (ScriptOf(FIRST_SCRIPT) < 0) {
        *error =
            std::string("the folder has no script ") + FIRST_SCRIPT + ", where a new game starts";
        return false;
    }
    for (int e = 0; e < ENDING_COUNT; ++e)
        if (ending_flags[e][0]) ending_of_[ending_flags[e]] = e;

    // The values some condition reads, then those the endings copy into or out of them.
    std::map<std::string, int> reads;
    ParsedLine p;
    for (const Script& s : scripts_) {
        for (size_t i = 0; i < s.st.lines.size(); ++i) {
            parse_line(s.st.lines[i].c_str(), &p);
            if (p.count == 0 || p.message) continue;
            const std::string w = p.word();
            if (w.rfind("IF_", 0) == 0 && find_command(w.c_str()) && p.given(1)) ++reads[p.arg(1)];
            if (w == "SELDT" && p.given(2)) ++reads[p.arg(2)];
        }
    }
    std::set<std::string> kept;
    for (const auto& [name, count] : reads)
        kept.insert(name);
    kept.insert("LR_CHAPTER"); // the ending start reads it
    for (bool grew = true; grew;) {
        grew = false;
        for (const CarriedValue& c : carried_values) {
            const bool sys = kept.count(c.system_name), loc = kept.count(c.local_name);
            if (sys != loc) {
                kept.insert(sys ? c.local_name : c.system_name);
                grew = true;
            }
        }
    }
    std::set<std::string> known;
    for (FlagTable t : {TABLE_SR, TABLE_SF, TABLE_LR, TABLE_LF})
        for (int r = 0; r < flag_row_count(t); ++r)
            if (const char* n = flag_name(t, r)) known.insert(n);
    std::set<std::string> carried_system;
    for (const CarriedValue& c : carried_values)
        carried_system.insert(c.system_name);
    for (const std::string& name : kept) {
        if (!known.count(name)) continue; // `gamedata check` reports it
        const bool system = name[0] == 'S';
        var_index_[name] = int(var_names_.size());
        var_names_.push_back(name);
        initial_.push_back(system ? UNKNOWN : 0);
        forgetful_.push_back(system && reads[name] == 1);
    }
    for (Script& s : scripts_)
        Parse(s);
    FindLiveValues();
    FindCaps();
    return true;
}

// A register that no line ever lowers (it is only set, or raised) and that conditions compare
// with numbers up to c behaves alike for every value above c: such values are kept as c + 1,
// so that counts which no condition tells apart (sketches drawn, meals eaten) make no states
// of their own. A pair of carried values shares one bound, since one is copied into the other.
void Routes::FindCaps() {
    const size_t m = var_names_.size();
    std::vector<char> grows(m, 1);
    std::vector<int32_t> cap(m, 0);
    for (const Script& sc : scripts_) {
        for (const Line& l : sc.lines) {
            if (l.var < 0) continue;
            const size_t v = size_t(l.var);
            if (l.op == OP_DOWN || l.op == OP_RMUL || (l.op == OP_RADD && l.n < 0)) grows[v] = 0;
            if (l.op == OP_IF) {
                const bool zero = l.cmp == "IF_ZERO" || l.cmp == "IF_NOTZERO";
                const int64_t c = zero ? 1 : l.cmp == "IF_SMALL" ? l.n : int64_t(l.n) + 1;
                if (c < 0 || c >= INT32_MAX)
                    grows[v] = 0;
                else
                    cap[v] = std::max(cap[v], int32_t(c));
            }
        }
        for (const ChoiceBlock& b : sc.st.choices)
            for (int r : b.rows) {
                ParsedLine p;
                parse_line(sc.st.lines[size_t(r)].c_str(), &p);
                if (p.given(2) && VarOf(p.arg(2)) >= 0)
                    cap[size_t(VarOf(p.arg(2)))] = std::max(cap[size_t(VarOf(p.arg(2)))], 2);
            }
    }
    for (const CarriedValue& c : carried_values) {
        const int loc = VarOf(c.local_name), sys = VarOf(c.system_name);
        if (loc < 0 || sys < 0) continue;
        const bool both = grows[size_t(loc)] && grows[size_t(sys)];
        grows[size_t(loc)] = grows[size_t(sys)] = both;
        cap[size_t(loc)] = cap[size_t(sys)] = std::max(cap[size_t(loc)], cap[size_t(sys)]);
    }
    cap_.assign(m, INT32_MAX);
    for (size_t i = 0; i < m; ++i)
        if (grows[i] && var_names_[i] != "LR_CHAPTER") cap_[i] = cap[i];
}

// The values some later line can still read, for each script entered: those a condition of
// the script or of any script it can lead to reads, and the system values an ending start
// there copies into them (or the locals an ending end copies into a system value read
// later). Entering a script forgets the others, so that plays which differ only in what
// nothing reads again become one state.
void Routes::FindLiveValues() {
    const size_t n = scripts_.size(), m = var_names_.size();
    std::vector<std::vector<char>> own(n, std::vector<char>(m, 0));
    std::vector<std::vector<int>> next(n);
    std::vector<char> copies_in(n, 0);
    for (size_t t = 0; t < n; ++t) {
        const Script& sc = scripts_[t];
        for (size_t i = 0; i < sc.lines.size(); ++i) {
            const Line& l = sc.lines[i];
            if (l.op == OP_IF && l.var >= 0) own[t][size_t(l.var)] = 1;
            if (l.op == OP_EXT_GOTO && ScriptOf(l.target_name) >= 0)
                next[t].push_back(ScriptOf(l.target_name));
            if (l.op == OP_OVL_INIT || l.op == OP_OVL_EXIT) copies_in[t] = 1;
        }
        for (const ChoiceBlock& b : sc.st.choices)
            for (int r : b.rows) {
                ParsedLine p;
                parse_line(sc.st.lines[size_t(r)].c_str(), &p);
                if (p.given(2) && VarOf(p.arg(2)) >= 0) own[t][size_t(VarOf(p.arg(2)))] = 1;
            }
        if (const int ch = VarOf("LR_CHAPTER"); ch >= 0 && copies_in[t]) own[t][size_t(ch)] = 1;
    }
    live_ = own;
    for (bool grew = true; grew;) {
        grew = false;
        for (size_t t = 0; t < n; ++t) {
            std::vector<char> now = live_[t];
            for (int u : next[t])
                for (size_t i = 0; i < m; ++i)
                    now[i] |= live_[size_t(u)][i];
            if (copies_in[t])
                for (const CarriedValue& c : carried_values) {
                    const int loc = VarOf(c.local_name), sys = VarOf(c.system_name);
                    if (loc < 0 || sys < 0) continue;
                    if (now[size_t(loc)]) now[size_t(sys)] = 1;
                    if (now[size_t(sys)]) now[size_t(loc)] = 1;
                }
            if (now != live_[t]) {
                live_[t] = now;
                grew = true;
            }
        }
    }
}

void Routes::Parse(Script& s) {
    ParsedLine p;
    s.lines.resize(s.st.lines.size());
    for (size_t b = 0; b < s.st.choices.size(); ++b) {
        s.select_at[s.st.choices[b].select_line] = int(b);
        std::vector<ChoiceRow>& rows = s.rows_at[s.st.choices[b].select_line];
        for (int r : s.st.choices[b].rows) {
            parse_line(s.st.lines[size_t(r)].c_str(), &p);
            ChoiceRow row;
            row.line = r;
            row.seldt = std::strcmp(p.word(), "SELDT") == 0;
            row.conditioned = p.given(2);
            row.var = p.given(2) ? VarOf(p.arg(2)) : -1;
            rows.push_back(row);
        }
        if (s.st.choices[b].switch_line >= 0) s.switch_at[s.st.choices[b].switch_line] = int(b);
    }
    for (size_t i = 0; i < s.st.lines.size(); ++i) {
        Line& l = s.lines[i];
        parse_line(s.st.lines[i].c_str(), &p);
        if (p.count == 0 || p.message) continue;
        l.word = p.word();
        const ScriptCommand* cmd = find_command(l.word.c_str());
        if (!cmd) continue;
        for (int k = 1; k < p.count; ++k) {
            if (k > 1) l.text += ',';
            l.text += p.tokens[k];
        }
        // Arguments by their kinds in the command table.
        for (int k = 0; cmd->args[k]; ++k) {
            const char kind = char(cmd->args[k] & ~0x20);
            const char* a = p.arg(k + 1);
            if (kind == 'F' && a && l.name.empty()) l.name = a;
            if (kind == 'N' && l.n == 0) {
                l.n = p.num(k + 1);
                l.given = p.given(k + 1);
            }
            if (kind == 'L' && a) {
                char label[SCRIPT_LABEL_SIZE];
                trim_label(a, label, sizeof label);
                l.label = label;
            }
            if (kind == 'X' && a) l.target_name = a;
            if (kind == 'T' && a) l.title = title_index_of(a);
        }
        l.var = VarOf(l.name);
        if (auto e = ending_of_.find(l.name); e != ending_of_.end()) l.ending = e->second;
        const std::string& w = l.word;
        static const std::map<std::string, Op> OPS = {
            {"GOTO", OP_GOTO},
            {"SELECT", OP_SELECT},
            {"SWITCH", OP_SWITCH},
            {"EXT_GOTO", OP_EXT_GOTO},
            {"TITLE_SET", OP_TITLE_SET},
            {"END", OP_END},
            {"EOS", OP_END},
            {"RSET", OP_RSET},
            {"RADD", OP_RADD},
            {"RMUL", OP_RMUL},
            {"RRND", OP_RRND},
            {"VAMERE_UP", OP_UP},
            {"EZA_UP", OP_UP},
            {"VAMERE_DOWN", OP_DOWN},
            {"EZA_DOWN", OP_DOWN},
            {"DORMEK_EP", OP_DORMEK_EP},
            {"OVL_INIT", OP_OVL_INIT},
            {"OVL_EXIT", OP_OVL_EXIT},
        };
        if (auto op = OPS.find(w); op != OPS.end()) l.op = op->second;
        if (w.rfind("IF_", 0) == 0) {
            l.op = OP_IF;
            l.cmp = w;
        }
        if (l.op == OP_UP || l.op == OP_DOWN) {
            l.name = w.rfind("VAMERE", 0) == 0 ? "LR_VAMERE" : "LR_EZA";
            l.var = VarOf(l.name);
            if (!l.given) l.n = 1; // a missing or empty count is 1
        }
        if (l.op == OP_DORMEK_EP) {
            l.name = "LR_DORMEK_EP";
            l.var = VarOf(l.name);
        }
    }
    s.next.assign(s.lines.size(), int(s.lines.size()));
    for (int i = int(s.lines.size()) - 2; i >= 0; --i)
        s.next[size_t(i)] = s.lines[size_t(i + 1)].op != OP_NONE ? i + 1 : s.next[size_t(i + 1)];
    for (size_t i = 0; i + 1 < s.lines.size(); ++i)
        if (s.lines[i].op != OP_NONE) s.next[i] = int(i) + 1;
}

void Routes::Push(const State& s, int parent, const Edge& edge, int dist) {
    const std::string key = key_of(s);
    auto it = seen_.find(key);
    if (it != seen_.end()) {
        Node& n = nodes_[size_t(it->second)];
        if (dist >= n.dist) return;
        n.dist = dist;
        n.parent = parent;
        n.edge = edge;
    } else {
        if (nodes_.size() >= STATE_BOUND) {
            if (!bound_hit_) bound_where_ = Where(s.script, s.line);
            bound_hit_ = true;
            return;
        }
        it = seen_.emplace(key, int(nodes_.size())).first;
        nodes_.push_back({&it->first, dist, parent, edge});
    }
    queue_.push({dist, it->second});
}

bool Routes::Read(State& s, int var, int parent, const Edge& edge, int dist, int32_t* out,
                  const std::vector<int32_t>& candidates) {
    if (s.forced != UNKNOWN) {
        *out = s.forced;
        s.forced = UNKNOWN;
        if (!forgetful_[size_t(var)]) s.v[size_t(var)] = *out;
        return true;
    }
    if (s.v[size_t(var)] != UNKNOWN) {
        *out = s.v[size_t(var)];
        return true;
    }
    // Fork: the same line again with each value assumed; nothing of this run goes on. The
    // fork hangs from a state of this line, so that the way here stays on record.
    if (edge.kind != EDGE_ROOT) {
        Push(s, parent, edge, dist);
        return false;
    }
    for (int32_t c : candidates) {
        State f = s;
        f.forced = c;
        const Edge e = value_edge(EDGE_ASSUME, s.script, s.line, var, c);
        Push(f, parent, e, dist + (c != 0 ? ASSUME_COST : 0));
    }
    return false;
}

bool Routes::Seek(State& s, const std::string& label, int label_line) {
    // The search depends only on where it starts and what it seeks; what it does to the
    // title and the choice-table cursor is kept with its end.
    const int64_t key = (int64_t(s.script) << 42) | (int64_t(s.line) << 21) | label_line;
    auto it = seek_cache_.find(key);
    if (it == seek_cache_.end()) {
        SeekEnd end;
        const Script& sc = scripts_[size_t(s.script)];
        const int n = int(sc.lines.size());
        int wraps = 0;
        for (int i = s.line + 1;; ++i) {
            if (i >= n || (sc.st.is_end[size_t(i)] && sc.st.keys[size_t(i)] != label)) {
                // The END line (or the file's end, where the reader adds one): the search
                // reads the file again from its first line.
                if (++wraps > 1) break;
                end.wrapped = true;
                i = -1;
                continue;
            }
            if (sc.st.keys[size_t(i)] == label) {
                end.target = i + 1;
                break;
            }
            const Line& l = sc.lines[size_t(i)];
            if (l.op == OP_TITLE_SET && l.title >= 0) end.title = l.title;
        }
        it = seek_cache_.emplace(key, end).first;
    }
    const SeekEnd& end = it->second;
    if (end.target < 0) return false;
    if (end.title >= 0) s.title = end.title;
    if ((end.title >= 0 || end.wrapped) && s.title >= 0) s.cursor = choice_start_rows[s.title];
    s.line = end.target;
    return true;
}

void Routes::EndingSet(const State& s, int ending, int parent, const Edge& edge, int dist) {
    Reached& r = reached_[size_t(ending)];
    if (dist >= r.dist) return;
    r.dist = dist;
    r.parent = parent;
    r.edge = edge;
    r.script = s.script;
    r.line = s.line;
}

// Runs lines from s until a choice point, a random draw, an unknown value or the story's
// end; `edge` is how s was reached from node `parent`, at `dist` choices.
void Routes::Run(State s, int parent, const Edge& edge, int dist) {
    for (long steps = 0;; ++steps) {
        if (steps > RUN_BOUND) {
            if (!bound_hit_) bound_where_ = Where(s.script, s.line);
            bound_hit_ = true;
            return;
        }
        Script& sc = scripts_[size_t(s.script)];
        if (s.line >= int(sc.lines.size())) return; // the END the reader adds
        ran_[size_t(s.script)][size_t(s.line)] = 1;
        const Line& l = sc.lines[size_t(s.line)];
        int32_t value = 0;
        auto kept = [&](int var) { return var >= 0; };
        switch (l.op) {
        case OP_NONE:
            // Messages and the display: straight on to the next line that does something.
            s.line = sc.next[size_t(s.line)];
            continue;
        case OP_GOTO:
            if (!Seek(s, l.label, s.line)) {
                problems_.push_back(Where(s.script, s.line) + ": GOTO " + l.label +
                                    ": no such label");
                return;
            }
            continue;
        case OP_IF: {
            bool holds = false;
            if (kept(l.var)) {
                const bool zero = l.cmp == "IF_ZERO" || l.cmp == "IF_NOTZERO";
                std::vector<int32_t> cand;
                if (zero)
                    cand = {0, 1};
                else if (l.cmp == "IF_SMALL")
                    cand = {l.n <= 0 ? l.n - 1 : 0, l.n};
                else if (l.cmp == "IF_LARGE")
                    cand =
                        l.n >= 0 ? std::vector<int32_t>{0, l.n + 1} : std::vector<int32_t>{l.n, 0};
                else
                    cand = {l.n == 0 ? 1 : 0, l.n};
                if (cand[0] == cand[1]) cand.pop_back();
                if (!Read(s, l.var, parent, edge, dist, &value, cand)) return;
                if (l.cmp == "IF_SMALL")
                    holds = value < l.n;
                else if (l.cmp == "IF_LARGE")
                    holds = value > l.n;
                else if (l.cmp == "IF_EQ")
                    holds = value == l.n;
                else if (l.cmp == "IF_NOT")
                    holds = value != l.n;
                else if (l.cmp == "IF_ZERO")
                    holds = value == 0;
                else
                    holds = value != 0;
            }
            IfStats& st = if_stats_[size_t(s.script)][size_t(s.line)];
            (holds ? st.held : st.failed) = true;
            st.lo = std::min(st.lo, value);
            st.hi = std::max(st.hi, value);
            if (holds) {
                if (!Seek(s, l.label, s.line)) {
                    problems_.push_back(Where(s.script, s.line) + ": " + l.cmp + " " + l.label +
                                        ": no such label");
                    return;
                }
                continue;
            }
            break;
        }
        case OP_SELECT:
            if (s.pending >= 0) break;
            Push(s, parent, edge, dist); // a choice point: a state of its own
            return;
        case OP_SWITCH: {
            auto b = sc.switch_at.find(s.line);
            if (s.pending < 0 || b == sc.switch_at.end()) {
                problems_.push_back(Where(s.script, s.line) + ": a SWITCH that no choice leads to");
                return;
            }
            const ChoiceBlock& block = sc.st.choices[size_t(b->second)];
            const int k = s.pending;
            if (k >= int(block.cases.size()) || k >= int(block.rows.size())) return;
            if (kept(l.var)) {
                s.v[size_t(l.var)] = k;
                Cap(s, l.var);
            }
            const Line& c = sc.lines[size_t(block.cases[size_t(k)])];
            ParsedLine row;
            parse_line(sc.st.lines[size_t(block.rows[size_t(k)])].c_str(), &row);
            std::string text = row.arg(1) ? row.arg(1) : "";
            text = text.size() >= 2 ? text.substr(1, text.size() - 2) : "";
            mark_chosen(s.cursor, text.c_str(), c.label.c_str());
            s.cursor += l.n;
            s.pending = -1;
            s.line = block.cases.empty() ? s.line : block.cases.back();
            if (!Seek(s, c.label, block.cases[size_t(k)])) {
                problems_.push_back(Where(s.script, block.cases[size_t(k)]) + ": CASE " + c.label +
                                    ": no such label");
                return;
            }
            continue;
        }
        case OP_EXT_GOTO: {
            const int t = ScriptOf(l.target_name);
            if (t < 0) {
                problems_.push_back(Where(s.script, s.line) + ": EXT_GOTO " + l.target_name +
                                    ": no such script");
                return;
            }
            s.script = t;
            s.line = 0;
            for (size_t i = 0; i < s.v.size(); ++i)
                if (!live_[size_t(t)][i]) s.v[i] = initial_[i];
            continue;
        }
        case OP_TITLE_SET:
            if (l.title >= 0) {
                s.title = l.title;
                s.cursor = choice_start_rows[l.title];
            }
            break;
        case OP_END:
            return; // the story ends: back to the title
        case OP_RSET:
        case OP_RADD:
        case OP_RMUL: {
            int32_t now = 0;
            if (l.op != OP_RSET && kept(l.var)) {
                if (!Read(s, l.var, parent, edge, dist, &now, {0, 1})) return;
            }
            const int32_t next = l.op == OP_RSET ? l.n : l.op == OP_RADD ? now + l.n : now * l.n;
            if (kept(l.var)) {
                s.v[size_t(l.var)] = next;
                Cap(s, l.var);
            }
            if (l.op != OP_RMUL && l.n != 0 && l.ending >= 0)
                EndingSet(s, l.ending, parent, edge, dist);
            break;
        }
        case OP_RRND:
            if (kept(l.var) && l.n > 0 && edge.kind != EDGE_ROOT) {
                Push(s, parent, edge, dist);
                return;
            }
            if (kept(l.var) && l.n > 0) {
                for (int32_t r = 0; r < l.n; ++r) {
                    State f = s;
                    f.v[size_t(l.var)] = r;
                    Cap(f, l.var);
                    ++f.line;
                    const Edge e = value_edge(EDGE_RANDOM, s.script, s.line, l.var, r);
                    Push(f, parent, e, dist);
                }
                return;
            }
            break;
        case OP_UP:
        case OP_DOWN:
        case OP_DORMEK_EP:
            if (kept(l.var)) {
                if (!Read(s, l.var, parent, edge, dist, &value, {0, 1})) return;
                int32_t next = l.op == OP_DOWN ? value - l.n : value + (l.op == OP_UP ? l.n : 1);
                if (l.op == OP_DOWN && next < 0) next = 0;
                s.v[size_t(l.var)] = next;
                Cap(s, l.var);
            }
            break;
        case OP_OVL_INIT: {
            // The ending start: both registers back to 10, the other route's knowledge
            // loaded from the system registers.
            for (const char* r : {"LR_VAMERE", "LR_EZA"})
                if (VarOf(r) >= 0) {
                    s.v[size_t(VarOf(r))] = 10;
                    Cap(s, VarOf(r));
                }
            const int ch = VarOf("LR_CHAPTER");
            const bool second = s.v[size_t(ch)] != 0;
            for (const CarriedValue& c : carried_values) {
                if (c.first_route != int(second)) continue;
                const int loc = VarOf(c.local_name), sys = VarOf(c.system_name);
                if (loc >= 0) s.v[size_t(loc)] = sys >= 0 ? s.v[size_t(sys)] : UNKNOWN;
            }
            break;
        }
        case OP_OVL_EXIT:
            for (const CarriedValue& c : carried_values) {
                const int loc = VarOf(c.local_name), sys = VarOf(c.system_name);
                if (loc >= 0 && sys >= 0) s.v[size_t(sys)] = s.v[size_t(loc)];
            }
            break;
        }
        s.forced = UNKNOWN;
        ++s.line;
    }
}

void Routes::Expand(int id) {
    const Node node = nodes_[size_t(id)];
    const State s = state_of(*node.key);
    const Script& sc = scripts_[size_t(s.script)];
    const Line& l = sc.lines[size_t(std::min(s.line, int(sc.lines.size()) - 1))];
    if (l.op != OP_SELECT || s.pending >= 0 || s.forced != UNKNOWN) {
        Edge none;
        Run(s, id, none, node.dist);
        return;
    }
    // A choice point: the rows its conditions leave, each taken in turn.
    const ChoiceBlock& block = sc.st.choices[size_t(sc.select_at.at(s.line))];
    const std::vector<ChoiceRow>& rows = sc.rows_at.at(s.line);
    struct Row {
        int index, line;
    };
    std::vector<Row> shown;
    for (size_t k = 0; k < rows.size(); ++k) {
        const ChoiceRow& row = rows[k];
        if (!row.seldt) continue;
        ran_[size_t(s.script)][size_t(row.line)] = 1;
        bool keep = true;
        if (row.conditioned) {
            int32_t value = 0;
            if (row.var >= 0) {
                if (s.v[size_t(row.var)] == UNKNOWN) {
                    // Earlier play decides: the choice point once with each value.
                    for (int32_t c : {0, 1}) {
                        State f = s;
                        f.v[size_t(row.var)] = c;
                        const Edge e = value_edge(EDGE_ASSUME, s.script, row.line, row.var, c);
                        Push(f, id, e, node.dist + (c != 0 ? ASSUME_COST : 0));
                    }
                    return;
                }
                value = s.v[size_t(row.var)];
            }
            keep = value == 1;
        }
        (keep ? row_shown_ : row_dropped_)[size_t(s.script)][size_t(row.line)] = 1;
        if (keep) shown.push_back({int(k), row.line});
    }
    for (size_t j = 0; j < shown.size(); ++j) {
        State c = s;
        c.pending = shown[j].index;
        c.line = s.line + 1 + int(block.rows.size());
        Edge e;
        e.kind = EDGE_CHOICE;
        e.script = s.script;
        e.line = shown[j].line;
        e.shown = int16_t(j);
        e.index = int16_t(shown[j].index);
        e.shown_count = int16_t(shown.size());
        Run(c, id, e, node.dist + CHOICE_COST);
    }
}

void Routes::Search() {
    ran_.resize(scripts_.size());
    for (size_t i = 0; i < scripts_.size(); ++i)
        ran_[i].assign(scripts_[i].lines.size(), 0);
    row_shown_ = row_dropped_ = ran_;
    if_stats_.resize(scripts_.size());
    for (size_t i = 0; i < scripts_.size(); ++i)
        if_stats_[i].resize(scripts_[i].lines.size());
    std::memset(chosen_marks, 0, sizeof chosen_marks);
    seen_.reserve(1 << 21);
    nodes_.reserve(1 << 21);
    State start;
    start.script = ScriptOf(FIRST_SCRIPT);
    start.v = initial_;
    Push(start, -1, Edge(), 0);
    while (!queue_.empty()) {
        const auto [dist, id] = queue_.top();
        queue_.pop();
        if (size_t(id) >= expanded_.size()) expanded_.resize(nodes_.size() + 1, 0);
        if (expanded_[size_t(id)] || dist != nodes_[size_t(id)].dist) continue;
        expanded_[size_t(id)] = 1;
        Expand(id);
    }
}

std::vector<Edge> Routes::PathTo(int parent, const Edge& last) const {
    std::vector<Edge> path;
    if (last.kind != EDGE_ROOT) path.push_back(last);
    for (int n = parent; n >= 0; n = nodes_[size_t(n)].parent)
        if (nodes_[size_t(n)].edge.kind != EDGE_ROOT) path.push_back(nodes_[size_t(n)].edge);
    std::reverse(path.begin(), path.end());
    return path;
}

// Why no play runs line `line` of a script: the jumps that lead to it that never did.
std::vector<std::string> Routes::WhyNot(int script, int line) const {
    std::vector<std::string> why;
    const Script& sc = scripts_[size_t(script)];
    const auto& ran = ran_[size_t(script)];
    if (std::none_of(ran.begin(), ran.end(), [](char c) { return c != 0; })) {
        std::string from;
        for (size_t t = 0; t < scripts_.size(); ++t)
            for (size_t i = 0; i < scripts_[t].lines.size(); ++i) {
                const Line& l = scripts_[t].lines[i];
                if (l.op == OP_EXT_GOTO && l.target_name == sc.name)
                    from += std::string(from.empty() ? "" : ", ") + Where(int(t), int(i)) +
                            (ran_[t][i] ? "" : " (never run)");
            }
        why.push_back("no play enters the script " + sc.name +
                      (from.empty() ? " (no EXT_GOTO names it)" : "; EXT_GOTO to it at " + from));
        return why;
    }
    // The lines from the last one some play runs up to this one, and the labels there.
    int first = line;
    while (first > 0 && !ran[size_t(first - 1)])
        --first;
    std::set<std::string> labels;
    for (int i = first; i <= line; ++i)
        if (!sc.st.keys[size_t(i)].empty() && !find_command(sc.lines[size_t(i)].word.c_str()))
            labels.insert(sc.st.keys[size_t(i)]);
    if (first > 0) {
        const Line& prev = sc.lines[size_t(first - 1)];
        why.push_back("the line before, " + Where(script, first - 1) + " " + prev.word +
                      (prev.text.empty() ? "" : " " + prev.text) +
                      ", never lets the script go on to it");
    }
    for (size_t i = 0; i < sc.lines.size(); ++i) {
        const Line& l = sc.lines[i];
        if (!labels.count(l.label) || l.label.empty()) continue;
        const std::string at =
            Where(script, int(i)) + " " + l.word + (l.text.empty() ? "" : " " + l.text);
        if (!ran[i]) {
            why.push_back(at + ": never run");
        } else if (l.op == OP_IF) {
            const IfStats& st = if_stats_[size_t(script)][i];
            if (!st.held)
                why.push_back(at + ": never holds (" + l.name + " is " +
                              (st.lo == st.hi
                                   ? std::to_string(st.lo)
                                   : std::to_string(st.lo) + " to " + std::to_string(st.hi)) +
                              " there)");
        } else if (l.word == "CASE") {
            // Its choice row: never shown?
            for (const ChoiceBlock& b : sc.st.choices)
                for (size_t k = 0; k < b.cases.size(); ++k)
                    if (b.cases[k] == int(i) && k < b.rows.size()) {
                        if (!row_shown_[size_t(script)][size_t(b.rows[k])])
                            why.push_back(at + ": its row " + Where(script, b.rows[k]) + " " +
                                          utf8(sc.st.lines[size_t(b.rows[k])]) +
                                          " is never shown (its condition is never 1)");
                    }
        }
    }
    if (why.empty()) why.push_back("no play reaches " + Where(script, line));
    return why;
}

int Routes::Report(bool json, double seconds) {
    // Where each ending's flag is set.
    std::vector<std::vector<std::pair<int, int>>> setters(ENDING_COUNT);
    for (size_t t = 0; t < scripts_.size(); ++t)
        for (size_t i = 0; i < scripts_[t].lines.size(); ++i) {
            const Line& l = scripts_[t].lines[i];
            if ((l.op == OP_RSET || l.op == OP_RADD) && l.n != 0) {
                auto it = ending_of_.find(l.name);
                if (it != ending_of_.end()) setters[size_t(it->second)].push_back({int(t), int(i)});
            }
        }
    int reachable = 0, unreachable = 0, unwritten = 0;
    std::string out = "{\"states\":" + std::to_string(nodes_.size()) +
                      ",\"seconds\":" + std::to_string(seconds) +
                      ",\"bound_hit\":" + (bound_hit_ ? "true" : "false") +
                      ",\"bound_at\":" + json_text(bound_where_) + ",\"endings\":[";
    for (int e = 0; e < ENDING_COUNT; ++e) {
        const Reached& r = reached_[size_t(e)];
        const std::string flag = ending_flags[e], name = utf8(ending_names[e]);
        std::string status = r.dist != INT_MAX            ? "reachable"
                             : setters[size_t(e)].empty() ? "not written yet"
                                                          : "unreachable";
        if (status == "reachable")
            ++reachable;
        else if (status == "unreachable")
            ++unreachable;
        else
            ++unwritten;
        if (e) out += ",";
        out += "{\"row\":" + std::to_string(e) + ",\"flag\":" + json_text(flag) +
               ",\"name\":" + json_text(name) + ",\"status\":" + json_text(status);
        if (status == "reachable") {
            const std::vector<Edge> path = PathTo(r.parent, r.edge);
            int choices = 0;
            for (const Edge& ed : path)
                choices += ed.kind == EDGE_CHOICE;
            if (!json)
                std::printf("%-26s %s: reachable in %d choice%s, set at %s\n", flag.c_str(),
                            name.c_str(), choices, choices == 1 ? "" : "s",
                            Where(r.script, r.line).c_str());
            out += ",\"set_at\":{\"script\":" + json_text(scripts_[size_t(r.script)].name) +
                   ",\"line\":" + std::to_string(r.line + 1) + "},\"choices\":[";
            std::string assumed = ",\"assumes\":[", randoms = ",\"random\":[";
            bool fc = true, fa = true, fr = true;
            for (const Edge& ed : path) {
                const std::string where =
                    "\"script\":" + json_text(scripts_[size_t(ed.script)].name) +
                    ",\"line\":" + std::to_string(ed.line + 1);
                if (ed.kind == EDGE_CHOICE) {
                    std::string text, label;
                    ChoiceOf(ed, &text, &label);
                    out += std::string(fc ? "" : ",") + "{" + where +
                           ",\"text\":" + json_text(utf8(text)) + ",\"label\":" + json_text(label) +
                           ",\"row\":" + std::to_string(ed.shown) +
                           ",\"rows\":" + std::to_string(ed.shown_count) +
                           ",\"index\":" + std::to_string(ed.index) + "}";
                    fc = false;
                    if (!json)
                        std::printf("    %s row %d of %d \"%s\" -> %s\n",
                                    Where(ed.script, ed.line).c_str(), ed.shown + 1, ed.shown_count,
                                    utf8(text).c_str(), label.c_str());
                } else {
                    std::string& list = ed.kind == EDGE_ASSUME ? assumed : randoms;
                    bool& first = ed.kind == EDGE_ASSUME ? fa : fr;
                    list += std::string(first ? "" : ",") + "{" + where +
                            ",\"name\":" + json_text(var_names_[size_t(ed.var)]) +
                            ",\"value\":" + std::to_string(ed.value) + "}";
                    first = false;
                    if (!json && (ed.kind == EDGE_RANDOM || ed.value != 0))
                        std::printf("    %s %s %s = %d\n", Where(ed.script, ed.line).c_str(),
                                    ed.kind == EDGE_ASSUME ? "needs, from earlier play," : "draws",
                                    var_names_[size_t(ed.var)].c_str(), ed.value);
                }
            }
            out += "]" + assumed + "]" + randoms + "]";
        } else if (status == "unreachable") {
            out += ",\"set_at\":[";
            std::string reasons = ",\"reasons\":[";
            if (!json) std::printf("%-26s %s: UNREACHABLE\n", flag.c_str(), name.c_str());
            bool first = true;
            for (const auto& [t, i] : setters[size_t(e)]) {
                out += std::string(first ? "" : ",") +
                       "{\"script\":" + json_text(scripts_[size_t(t)].name) +
                       ",\"line\":" + std::to_string(i + 1) + "}";
                for (const std::string& w : WhyNot(t, i)) {
                    reasons += std::string(reasons.back() == '[' ? "" : ",") + json_text(w);
                    if (!json)
                        std::printf("    %s is never run: %s\n", Where(t, i).c_str(), w.c_str());
                }
                first = false;
            }
            out += "]" + reasons + "]";
        } else if (!json) {
            std::printf("%-26s %s: not written yet (no script sets it)\n", flag.c_str(),
                        name.c_str());
        }
        out += "}";
    }
    // Rows of the chosen-choice table: which a play marks; of the others, which a script
    // written so far holds.
    std::set<std::pair<std::string, std::string>> written;
    for (const Script& sc : scripts_)
        for (const ChoiceBlock& b : sc.st.choices)
            for (size_t k = 0; k < b.rows.size() && k < b.cases.size(); ++k) {
                ParsedLine p;
                parse_line(sc.st.lines[size_t(b.rows[k])].c_str(), &p);
                std::string text = p.arg(1) ? p.arg(1) : "";
                text = text.size() >= 2 ? text.substr(1, text.size() - 2) : "";
                written.insert({text, sc.lines[size_t(b.cases[k])].label});
            }
    int rows_reached = 0, rows_unwritten = 0;
    std::string rows = "[";
    for (int i = 0; i < choice_real_rows; ++i) {
        if (chosen_marks[i]) {
            ++rows_reached;
            continue;
        }
        const bool w = written.count({choice_texts[i], choice_ids[i]}) > 0;
        rows_unwritten += !w;
        rows += std::string(rows.size() > 1 ? "," : "") + "{\"row\":" + std::to_string(i) +
                ",\"id\":" + json_text(choice_ids[i]) +
                ",\"text\":" + json_text(utf8(choice_texts[i])) +
                ",\"status\":" + json_text(w ? "unreachable" : "not written yet") + "}";
        if (!json && w)
            std::printf("choice row %d %s \"%s\": never reachable\n", i, choice_ids[i],
                        utf8(choice_texts[i]).c_str());
    }
    rows += "]";
    out += "],\"rows\":{\"total\":" + std::to_string(choice_real_rows) +
           ",\"reachable\":" + std::to_string(rows_reached) +
           ",\"not_written\":" + std::to_string(rows_unwritten) + ",\"unreached\":" + rows +
           "},\"problems\":[";
    std::set<std::string> unique(problems_.begin(), problems_.end());
    bool first = true;
    for (const std::string& pr : unique) {
        out += std::string(first ? "" : ",") + json_text(pr);
        first = false;
        if (!json) std::printf("problem: %s\n", pr.c_str());
    }
    out += "]}";
    if (json) {
        std::printf("%s\n", out.c_str());
    } else {
        if (bound_hit_)
            std::printf("the search stopped at its bound (%zu states, %ld lines a run) near %s: "
                        "the figures below are incomplete\n",
                        STATE_BOUND, RUN_BOUND, bound_where_.c_str());
        std::printf("gamedata routes: %d endings reachable, %d unreachable, %d not written yet; "
                    "choice rows %d of %d reachable (%d not written yet); %zu states, %.2f s\n",
                    reachable, unreachable, unwritten, rows_reached, choice_real_rows,
                    rows_unwritten, nodes_.size(), seconds);
    }
    return unreachable > 0 || bound_hit_ ? 1 : 0;
}

int run_routes(const std::vector<std::string>& args) {
    bool json = false;
    std::vector<std::string> rest;
    for (const std::string& a : args) {
        if (a == "--json")
            json = true;
        else
            rest.push_back(a);
    }
    if (rest.size() != 1)
        return gamedata_fail("routes", "usage: gamedata routes [--json] GAME_DIR");
    std::error_code ec;
    if (!fs::is_directory(rest[0], ec)) return gamedata_fail("routes", rest[0] + ": not a folder");
    const std::string saved = file_root();
    set_file_root(fs::absolute(rest[0], ec).string().c_str());
    const auto t0 = std::chrono::steady_clock::now();
    Routes routes;
    std::string error;
    int status = 1;
    if (!routes.Load(&error)) {
        gamedata_fail("routes", rest[0] + ": " + error);
    } else {
        routes.Search();
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        status = routes.Report(json, s);
    }
    set_file_root(saved.c_str());
    return status;
}

const GamedataCommand routes_command(
    "routes", "[--json] GAME_DIR",
    "every ending's shortest choices from a new game, or why none; unreachable choice rows",
    run_routes);

} // namespace
