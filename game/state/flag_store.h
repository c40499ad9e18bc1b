// The named flag and register store: four tables (SR_ 33, SF_ 103, LR_ 52, LF_ 89 rows,
// sentinels included) of signed 32-bit values, reached by name.
#pragma once

#include <cstdint>
#include <string>

enum FlagTable : int16_t { TABLE_SR = 0, TABLE_SF = 1, TABLE_LR = 2, TABLE_LF = 3 };

constexpr int SR_COUNT = 33;
constexpr int SF_COUNT = 103;
constexpr int LR_COUNT = 52;
constexpr int LF_COUNT = 89;

struct LastLookup {
    int16_t kind; // FlagTable
    int16_t row;
};

int32_t get_flag(const char* name); // a name in no table: 0, nothing changes
void set_flag(const char* name, int32_t value);

LastLookup& last_lookup();
// The value slot the last lookup record designates (for RADD and the ..._UP / ..._DOWN
// commands).
int32_t& last_lookup_value();

// Whole-table access, in row order.
int32_t* flag_values(FlagTable table);
int flag_row_count(FlagTable table);
const char* flag_name(FlagTable table, int row);

void reset_locals(); // every LR_ and LF_ value = 0

// Every named row of the four tables as one JSON object {"SR_GAME_COUNT": 0, ...}, for the
// state dumps (the names are plain ASCII).
std::string flags_json();
