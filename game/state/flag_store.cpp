// The four named tables of the flag store. The row order is part of the system data file
// and of every save slot (values are stored by row), so rows are never reordered or removed.
#include "game/state/flag_store.h"

#include <cstdio>
#include <cstring>

namespace {

// Holds the flag values in four arrays, each paired with a name table whose rows line up with it.
// A lookup by name picks one table from the name's prefix, scans that table for an exact match
// and, on a hit, notes table and row in the shared last-lookup record. last_lookup_value later
// turns that record back into a value slot, so its result depends on which name was found most
// recently. Access by table and row goes through the same view_of switch but leaves the last
// lookup alone. The values and the record are process-wide state without any locking.
constexpr int NAME_WIDTH = 32; // 31 bytes of ASCII and the NUL

// A literal too long for its row, or one row too many, fails to compile. One row too few does
// compile: the missing tail rows become empty names, and the rows after a dropped entry shift down
// by one.
const char SR_NAMES[SR_COUNT][NAME_WIDTH] = {
    "SR_GAME_COUNT",
    "SR_EZA",
    "SR_VAMERE_ILLUST",
    "SR_VAMERE_MAGURO",
    "SR_VAMERE_HUTAGO",
    "SR_VAMERE_KANRI_VAMERE",
    "SR_DORMEK_NAYAMU",
    "SR_DORMEK_COFFEE",
    "SR_DORMEK_VAMERE_LIVE",
    "SR_DORMEK_GURUGURU",
    "SR_BAD_VAMERE_SUIMINYAKU",
    "SR_BAD_VAMERE_SYOKUJI",
    "SR_BAD_VAMERE_BRAXEL",
    "SR_BAD_VAMERE_MIRDAN",
    "SR_BAD_VAMERE_EZA_1",
    "SR_BAD_VAMERE_TELVOR",
    "SR_BAD_VAMERE_EZA_2",
    "SR_BAD_VAMERE_EZA_3",
    "SR_BAD_VAMERE_GOSWIN",
    "SR_BAD_VAMERE_TOUSI_VAMERE",
    "SR_BAD_VAMERE_PRAV",
    "SR_BAD_VAMERE_7A",
    "SR_BAD_VAMERE_7B",
    "SR_BAD_DORMEK_BAD",
    "SR_BAD_DORMEK_MIZU",
    "SR_BAD_DORMEK_YUBI",
    "SR_BAD_DORMEK_ROLLBAD",
    "SR_ED_COUNT",
    "SR_SHORTCUT",
    "SR_SHORTCUT_VA",
    "SR_SHORTCUT_DO",
    "SR_END_DORMEK_EP",
    "SR_MAX",
};

// The numbers in the plain numbered names are the row in hexadecimal: SF_0C is row 12 and SF_18 is
// row 24.
const char SF_NAMES[SF_COUNT][NAME_WIDTH] = {
    "SF_GAME_START",
    "SF_DEBUG_MODE",
    "SF_02",
    "SF_03",
    "SF_04",
    "SF_05",
    "SF_06",
    "SF_07",
    "SF_ALBUM_ENA",
    "SF_MUSIC_ENA",
    "SF_CLEARLIST_ENA",
    "SF_SHORTCUT_ENA",
    "SF_0C",
    "SF_0D",
    "SF_0E",
    "SF_0F",
    "SF_ENDING_ALL",
    "SF_TITLE_ALL",
    "SF_ALBUM_ALL",
    "SF_MUSIC_ALL",
    "SF_MSG_ALL",
    "SF_SELECT_ALL",
    "SF_TIME_ALL",
    "SF_TIPS_ALL",
    "SF_18",
    "SF_19",
    "SF_1A",
    "SF_1B",
    "SF_1C",
    "SF_1D",
    "SF_1E",
    "SF_SELECT_MAX",
    // the endings
    "SF_ED_VAMERE_GOOD",
    "SF_ED_VAMERE_SUIMINYAKU",
    "SF_ED_VAMERE_BAD_1",
    "SF_ED_VAMERE_MIZU",
    "SF_ED_VAMERE_EZA_1",
    "SF_ED_VAMERE_MIRDAN",
    "SF_ED_VAMERE_BRAXEL",
    "SF_ED_VAMERE_EZA_2",
    "SF_ED_VAMERE_TELVOR",
    "SF_ED_VAMERE_SYOKUJI",
    "SF_ED_VAMERE_EZA_3",
    "SF_ED_VAMERE_GOSWIN_1",
    "SF_ED_VAMERE_GOSWIN_2",
    "SF_ED_VAMERE_TOUSHI_1",
    "SF_ED_VAMERE_TOUSHI_2",
    "SF_ED_VAMERE_TOUSHI_PRAV",
    "SF_ED_VAMERE_NADARE_1",
    "SF_ED_VAMERE_NADARE_2",
    "SF_ED_VAMERE_NADARE_3",
    "SF_ED_VAMERE_ROLLBAD",
    "SF_ED_DORMEK_GOOD",
    "SF_ED_DORMEK_BAD_1",
    "SF_ED_DORMEK_SUIMINYAKU",
    "SF_ED_DORMEK_MIZU",
    "SF_ED_DORMEK_EZA_1",
    "SF_ED_DORMEK_MIRDAN",
    "SF_ED_DORMEK_BRAXEL",
    "SF_ED_DORMEK_EZA_2",
    "SF_ED_DORMEK_TELVOR",
    "SF_ED_DORMEK_YUBI",
    "SF_ED_DORMEK_ROLLBAD",
    "SF_ED_DORMEK_SELMAR",
    "SF_ED_DORMEK_TOUSHI_PRAV",
    "SF_ED_VAMERE_BRAXEL_1",
    "SF_ED_VAMERE_BRAXEL_2",
    "SF_ED_VAMERE_YUBI",
    "SF_ED_DORMEK_WENDLE_DMT",
    "SF_ED_DORMEK_EPILOGUE",
    // the shortcut unlocks, chapters 1-7, A then B
    "SF_SC_VAMERE_1A",
    "SF_SC_VAMERE_1B",
    "SF_SC_VAMERE_2A",
    "SF_SC_VAMERE_2B",
    "SF_SC_VAMERE_3A",
    "SF_SC_VAMERE_3B",
    "SF_SC_VAMERE_4A",
    "SF_SC_VAMERE_4B",
    "SF_SC_VAMERE_5A",
    "SF_SC_VAMERE_5B",
    "SF_SC_VAMERE_6A",
    "SF_SC_VAMERE_6B",
    "SF_SC_VAMERE_7A",
    "SF_SC_VAMERE_7B",
    "SF_SC_VAMERE_EP",
    "SF_SC_DORMEK_1A",
    "SF_SC_DORMEK_1B",
    "SF_SC_DORMEK_2A",
    "SF_SC_DORMEK_2B",
    "SF_SC_DORMEK_3A",
    "SF_SC_DORMEK_3B",
    "SF_SC_DORMEK_4A",
    "SF_SC_DORMEK_4B",
    "SF_SC_DORMEK_5A",
    "SF_SC_DORMEK_5B",
    "SF_SC_DORMEK_6A",
    "SF_SC_DORMEK_6B",
    "SF_SC_DORMEK_7A",
    "SF_SC_DORMEK_7B",
    "SF_SC_DORMEK_EP",
    "SF_DORMEK_SYSMES",
    "SF_MES_MAX",
    "SF_MAX",
};

// Rows run left to right, five to a line, so LR_MODE is row 8 and LR_CHAPTER row 42. The save
// record addresses rows 8, 25, 42 and 51 by number, which ties those constants to this order.
const char LR_NAMES[LR_COUNT][NAME_WIDTH] = {
    "LR_P00",         "LR_P01",           "LR_P02",     "LR_P03",       "LR_T00",
    "LR_T01",         "LR_T02",           "LR_T03",     "LR_MODE",      "LR_SEL",
    "LR_MON",         "LR_DAY",           "LR_WEK",     "LR_HOUR",      "LR_MIN",
    "LR_G00",         "LR_PRO",           "LR_EZA",     "LR_VAMERE",    "LR_VAMERE_SYOKUJI",
    "LR_DORMEK",      "LR_POINT",         "LR_RND",     "LR_M00",       "LR_M01",
    "LR_M02",         "LR_M03",           "LR_M04",     "LR_M05",       "LR_M06",
    "LR_M07",         "LR_M08",           "LR_M09",     "LR_M10",       "LR_M11",
    "LR_M12",         "LR_M13",           "LR_M14",     "LR_M15",       "LR_VAMERE_ILLUST",
    "LR_M16",         "LR_M17",           "LR_CHAPTER", "LR_DORMEK_EP", "LR_SHORTCUT_VA",
    "LR_SHORTCUT_DO", "LR_END_DORMEK_EP", "LR_M18",     "LR_M19",       "LR_M20",
    "LR_M21",         "LR_MAX",
};

// Here the plain numbered names count in decimal, unlike the SF_ ones: LF_10 is row 10. Rows 14
// and 15 are replaced in the save record's copy of this table.
const char LF_NAMES[LF_COUNT][NAME_WIDTH] = {
    "LF_T00",
    "LF_T01",
    "LF_T02",
    "LF_T03",
    "LF_04",
    "LF_05",
    "LF_06",
    "LF_07",
    "LF_08",
    "LF_09",
    "LF_10",
    "LF_11",
    "LF_12",
    "LF_13",
    "LF_14",
    "LF_15",
    "LF_VAMERE_PRAV_ROOM",
    "LF_VAMERE_EXIT",
    "LF_VAMERE_FORWEN",
    "LF_VAMERE_NEZUMI",
    "LF_VAMERE_VAMERE",
    "LF_VAMERE_WHO",
    "LF_VAMERE_DOUBT",
    "LF_VAMERE_KANPAN",
    "LF_VAMERE_SUIMINYAKU",
    "LF_VAMERE_SYOKUJI",
    "LF_VAMERE_SETSUMEI",
    "LF_VAMERE_TESOU",
    "LF_VAMERE_KANRI_EZA",
    "LF_VAMERE_KABEZOI",
    "LF_VAMERE_MIRDAN",
    "LF_VAMERE_TELVOR_1",
    "LF_VAMERE_TELVOR_2",
    "LF_VAMERE_TOUSHI_PRAV",
    "LF_VAMERE_TOUSI_VAMERE",
    "LF_VAMERE_PRAV",
    "LF_DORMEK_DAVEIR",
    "LF_DORMEK_ZUMO",
    "LF_DORMEK_PELQUIN",
    "LF_DORMEK_BLACK",
    "LF_DORMEK_TOKEIDAI",
    "LF_DORMEK_SYOKUYOKU",
    "LF_DORMEK_PRAV_ROOM",
    "LF_DORMEK_FORWEN_ROOM",
    "LF_DORMEK_TELVOR",
    "LF_DORMEK_SNOWBOARD",
    "LF_DORMEK_BASKET",
    "LF_DORMEK_2PL",
    "LF_DORMEK_WIN",
    "LF_DORMEK_LOSE",
    "LF_DORMEK_COFFEE4",
    "LF_DORMEK_KILL",
    "LF_DORMEK_HANNIN",
    "LF_DORMEK_MAROSK",
    "LF_DORMEK_BETSUJIN",
    "LF_DORMEK_TRUE",
    "LF_DORMEK_TENI4",
    "LF_M00",
    "LF_M01",
    "LF_M02",
    "LF_M03",
    "LF_M04",
    "LF_M05",
    "LF_VAMERE_MAGURO",
    "LF_VAMERE_HUTAGO",
    "LF_VAMERE_KANRI_VAMERE",
    "LF_DORMEK_NAYAMU",
    "LF_DORMEK_COFFEE",
    "LF_DORMEK_VAMERE_LIVE",
    "LF_DORMEK_GURUGURU",
    // the carried knowledge, with the tails of system registers 10-26
    "LF_BAD_VAMERE_SUIMINYAKU",
    "LF_BAD_VAMERE_SYOKUJI",
    "LF_BAD_VAMERE_BRAXEL",
    "LF_BAD_VAMERE_MIRDAN",
    "LF_BAD_VAMERE_EZA_1",
    "LF_BAD_VAMERE_TELVOR",
    "LF_BAD_VAMERE_EZA_2",
    "LF_BAD_VAMERE_EZA_3",
    "LF_BAD_VAMERE_GOSWIN",
    "LF_BAD_VAMERE_TOUSI_VAMERE",
    "LF_BAD_VAMERE_PRAV",
    "LF_BAD_VAMERE_7A",
    "LF_BAD_VAMERE_7B",
    "LF_BAD_DORMEK_BAD",
    "LF_BAD_DORMEK_MIZU",
    "LF_BAD_DORMEK_YUBI",
    "LF_BAD_DORMEK_ROLLBAD",
    "LF_M06",
    "LF_MAX",
};

// Static storage starts at zero, so a flag that was never set reads as 0, the same answer get_flag
// gives for an unknown name.
int32_t sr_values[SR_COUNT];
int32_t sf_values[SF_COUNT];
int32_t lr_values[LR_COUNT];
int32_t lf_values[LF_COUNT];

// Before the first successful lookup this designates SR_GAME_COUNT, row 0 of the SR_ table.
LastLookup last = {TABLE_SR, 0};

// A borrowed view of one table: names[i] belongs to values[i] for i from 0 to rows - 1. Copying
// the view does not copy the values, so writes through it reach the store.
struct TableView {
    const char (*names)[NAME_WIDTH];
    int32_t* values;
    int rows;
};

TableView view_of(FlagTable table) {
    switch (table) {
    case TABLE_SR:
        return {SR_NAMES, sr_values, SR_COUNT};
    case TABLE_SF:
        return {SF_NAMES, sf_values, SF_COUNT};
    case TABLE_LR:
        return {LR_NAMES, lr_values, LR_COUNT};
    case TABLE_LF:
        return {LF_NAMES, lf_values, LF_COUNT};
    }
    // A FlagTable can carry a number outside its four enumerators, for instance after a cast. Zero
    // rows then makes row loops end at once and row checks fail before either null pointer is
    // used.
    return {nullptr, nullptr, 0};
}

// The table is chosen from the first two characters alone, so every name goes to exactly
// one table, whether or not it is in it.
FlagTable route(const char* name) {
    // The test is case-sensitive and has a fallback for each letter: LR_DAY goes to LR_, L
    // followed by anything but R to LF_, and any other name to SR_ or SF_ by its second letter. An
    // empty name therefore ends up in the SF_ table.
    char first = name[0];
    char second = first ? name[1] : '\0'; // an empty name has no second character
    if (first == 'L') return second == 'R' ? TABLE_LR : TABLE_LF;
    return second == 'R' ? TABLE_SR : TABLE_SF;
}

// The row of the name in its table, or -1.
int find_row(const char* name, FlagTable* table_out) {
    // This must come before route, which reads the first character.
    if (!name) return -1;
    FlagTable table = route(name);
    TableView v = view_of(table);
    for (int i = 0; i < v.rows; i++) {
        if (std::strcmp(name, v.names[i]) == 0) {
            *table_out = table;
            return i;
        }
    }
    // On a miss table_out stays unwritten, so callers have to test the row before they use their
    // table variable.
    return -1;
}

} // namespace

// Reading is not free of side effects: a hit moves the last lookup. After get_flag("LR_DAY") the
// record holds kind 2 and row 11, and last_lookup_value refers to that register.
int32_t get_flag(const char* name) {
    FlagTable table;
    int row = find_row(name, &table);
    if (row < 0) return 0;
    last.kind = table;
    last.row = static_cast<int16_t>(row);
    return view_of(table).values[row];
}

void set_flag(const char* name, int32_t value) {
    FlagTable table;
    int row = find_row(name, &table);
    // An unknown name leaves the previous last lookup in place as well as the values.
    if (row < 0) return;
    last.kind = table;
    last.row = static_cast<int16_t>(row);
    view_of(table).values[row] = value;
}

// Hands out the live record, so the save code can both capture it and overwrite it. Nothing is
// checked on the way in; last_lookup_value does the range checks when the record is used.
LastLookup& last_lookup() {
    return last;
}

int32_t& last_lookup_value() {
    // The record is restored from save files; a damaged one must not reach outside a table.
    static int32_t scratch;
    if (last.kind < TABLE_SR || last.kind > TABLE_LF) {
        // Callers get a writable reference and may have stored something here earlier, so the slot
        // is cleared on each use. Writes to it never reach a table.
        scratch = 0;
        return scratch;
    }
    TableView v = view_of(static_cast<FlagTable>(last.kind));
    if (last.row < 0 || last.row >= v.rows) {
        scratch = 0;
        return scratch;
    }
    // This is the live slot, so an assignment or increment by the caller changes the flag itself.
    return v.values[last.row];
}

// Points at the live array, or is null for a number that is no table. The save record copies whole
// blocks through it in both directions.
int32_t* flag_values(FlagTable table) {
    return view_of(table).values;
}

int flag_row_count(FlagTable table) {
    return view_of(table).rows;
}

const char* flag_name(FlagTable table, int row) {
    TableView v = view_of(table);
    if (row < 0 || row >= v.rows) return nullptr;
    return v.names[row];
}

// The SR_ and SF_ values survive, and so does the last lookup, even when it points at a local row
// that has just become 0.
void reset_locals() {
    std::memset(lr_values, 0, sizeof lr_values);
    std::memset(lf_values, 0, sizeof lf_values);
}

std::string flags_json() {
    std::string out = "{";
    bool first = true;
    // The longest value, -2147483648, takes 11 characters and the NUL, so 16 bytes are enough.
    char number[16];
    for (FlagTable t : {TABLE_SR, TABLE_SF, TABLE_LR, TABLE_LF}) {
        const int32_t* values = flag_values(t);
        const int rows = flag_row_count(t);
        for (int r = 0; values && r < rows; ++r) {
            const char* name = flag_name(t, r);
            // Empty names would produce empty, repeated keys in the object.
            if (!name || !*name) continue;
            std::snprintf(number, sizeof number, "%d", static_cast<int>(values[r]));
            if (!first) out += ", ";
            first = false;
            out += '"';
            out += name;
            out += "\": ";
            out += number;
        }
    }
    out += "}";
    return out;
}
