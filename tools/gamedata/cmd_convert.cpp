// gamedata big5 IN OUT / utf8 IN OUT: scripts and text tables between the UTF-8 of the
// content sources and the Big5 (CR LF) of the game folder, strictly (big5_text.h).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tools/gamedata/big5_text.h"
#include "tools/gamedata/command.h"

namespace fs = std::filesystem;

namespace {

bool read_bytes(const std::string& path, std::string* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a temporary file beside OUT, so a failed run never leaves half a file.
bool write_bytes(const std::string& path, const std::string& bytes) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

int convert(const char* command, const std::vector<std::string>& args, bool to_big5) {
    if (args.size() != 2)
        return gamedata_fail(command, std::string("usage: gamedata ") + command + " IN OUT");
    std::string in, out;
    if (!read_bytes(args[0], &in)) return gamedata_fail(command, "cannot read " + args[0]);
    ConvertProblem problem;
    const int ok =
        to_big5 ? utf8_file_to_big5(in, &out, &problem) : big5_file_to_utf8(in, &out, &problem);
    if (!ok) return gamedata_fail(command, describe_problem(args[0], problem));
    if (!write_bytes(args[1], out)) return gamedata_fail(command, "cannot write " + args[1]);
    return 0;
}

int run_big5(const std::vector<std::string>& args) {
    return convert("big5", args, true);
}
int run_utf8(const std::vector<std::string>& args) {
    return convert("utf8", args, false);
}

const GamedataCommand big5_command("big5", "IN OUT",
                                   "UTF-8 text -> Big5 with CR LF line ends (strict)", run_big5);
const GamedataCommand utf8_command("utf8", "IN OUT",
                                   "Big5 text -> UTF-8 with LF line ends (strict)", run_utf8);

} // namespace
