// gamedata wbv IN.wav OUT.WBV — a RIFF wave file pre-parsed into a .WBV.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/gamedata/command.h"
#include "tools/gamedata/sound_build.h"

namespace {

// Reads the whole input into memory, converts it with riff_to_wbv and writes the result, returning
// 0, or 1 through gamedata_fail at the first step that fails.
int run_wbv(const std::vector<std::string>& args) {
    if (args.size() != 2) return gamedata_fail("wbv", "usage: gamedata wbv IN.wav OUT.WBV");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) return gamedata_fail("wbv", "cannot read " + args[0]);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() > 0xFFFFFFF0u) return gamedata_fail("wbv", args[0] + ": file too large");
    std::vector<uint8_t> out;
    std::string why;
    if (!riff_to_wbv(bytes, &out, &why)) return gamedata_fail("wbv", args[0] + ": " + why);
    const size_t n = out.size();
    // Opened only after the conversion succeeded, since trunc empties an existing file: a rejected
    // input leaves the old output untouched.
    std::ofstream o(args[1], std::ios::binary | std::ios::trunc);
    // The flush brings out write errors, such as a full disk, that the destructor would swallow.
    if (!o || !o.write(reinterpret_cast<const char*>(out.data()), std::streamsize(n)) || !o.flush())
        return gamedata_fail("wbv", "cannot write " + args[1]);
    return 0;
}

// Its constructor puts this object's address in the registry before main() looks commands up, so
// it needs static lifetime.
const GamedataCommand wbv_command("wbv", "IN.wav OUT.WBV", "pre-parse a wave file into a .WBV",
                                  run_wbv);

} // namespace
