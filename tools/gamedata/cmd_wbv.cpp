// gamedata wbv IN.wav OUT.WBV — a RIFF wave file pre-parsed into a .WBV.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "a_lib/wave.h"
#include "tools/gamedata/command.h"

namespace {

int run_wbv(const std::vector<std::string>& args) {
    if (args.size() != 2) return gamedata_fail("wbv", "usage: gamedata wbv IN.wav OUT.WBV");
    std::ifstream in(args[0], std::ios::binary);
    if (!in) return gamedata_fail("wbv", "cannot read " + args[0]);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (bytes.size() > 0xFFFFFFF0u) return gamedata_fail("wbv", args[0] + ": file too large");
    WaveData wave;
    if (!parse_riff_wave(bytes.data(), static_cast<uint32_t>(bytes.size()), &wave))
        return gamedata_fail("wbv", args[0] + ": not a RIFF WAVE file with \"fmt \" and "
                                              "\"data\" chunks inside its size");
    const WaveFormat& f = wave.format;
    if (f.format_tag != WAVE_FORMAT_PCM || (f.bits_per_sample != 8 && f.bits_per_sample != 16) ||
        f.channels < 1 || f.channels > 8) {
        std::string what = args[0] + ": format " + std::to_string(f.format_tag) + ", " +
                           std::to_string(f.bits_per_sample) + " bits, " +
                           std::to_string(f.channels) +
                           " channels: the game plays 8- and "
                           "16-bit PCM with 1 to 8 channels";
        free_wave(&wave);
        return gamedata_fail("wbv", what);
    }
    std::vector<uint8_t> out(wbv_size(wave));
    uint32_t n = write_wbv(wave, out.data(), static_cast<uint32_t>(out.size()));
    free_wave(&wave);
    if (n == 0) return gamedata_fail("wbv", args[0] + ": too large for a .WBV");
    std::ofstream o(args[1], std::ios::binary | std::ios::trunc);
    if (!o || !o.write(reinterpret_cast<const char*>(out.data()), n) || !o.flush())
        return gamedata_fail("wbv", "cannot write " + args[1]);
    return 0;
}

const GamedataCommand wbv_command("wbv", "IN.wav OUT.WBV", "pre-parse a wave file into a .WBV",
                                  run_wbv);

} // namespace
