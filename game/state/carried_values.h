// The values that carry knowledge from one play-through into the next: each pairs a system
// register (kept in the system data file) with a local flag or register of a play-through.
// The ending end stores every local into its system row; the ending start loads the other
// route's set back into the locals. The game's bookkeeping and the route checker of the
// content tool both read this one table.
#pragma once

constexpr int CARRIED_VALUE_COUNT = 27;

// One value the ending end stores from a play-through into the system registers.
struct CarriedValue {
    const char* system_name;
    const char* local_name;
    int first_route; // 1 in the set the ending start loads on the second route
};
// In the order the ending end stores them.
extern const CarriedValue carried_values[CARRIED_VALUE_COUNT];
