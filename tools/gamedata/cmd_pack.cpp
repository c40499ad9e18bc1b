// gamedata pack / unpack / list: package archives, through the same reader and writer the
// game uses (a_lib/a_filepkg).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "tools/gamedata/command.h"

namespace fs = std::filesystem;

namespace {

// The file layer resolves game paths under its root, so a host file is reached by making
// its folder the root and naming the file alone. A name with a backslash would be split as
// a game path and cannot be reached that way.
bool point_root_at(const fs::path& host_file, std::string* name) {
    // The name is only good while the root stays where this call puts it, because the root is
    // shared by the whole file layer. From /work, data/a.apkg gives the root /work/data and the
    // name a.apkg.
    std::error_code ec;
    // Making the path absolute gives even a bare file name a parent folder to use as the root.
    fs::path full = fs::absolute(host_file, ec);
    if (ec) return false;
    *name = full.filename().string();
    // A path that ends in a slash has no file name. The root is left alone until the name is
    // accepted.
    if (name->empty() || name->find('\\') != std::string::npos) return false;
    set_file_root(full.parent_path().string().c_str());
    return true;
}

// Reads through the standard library and not the file layer, so the root does not matter: run_pack
// calls this while the root sits at the output folder. An empty file gives true and an empty
// string.
bool read_host_file(const fs::path& p, std::string* bytes) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// A member name that is safe to use as a file name inside the output folder.
bool safe_member_name(const char* name) {
    // run_unpack joins the name onto its folder with dir / name, so a slash could lead into
    // another folder, and a leading one would replace dir altogether. Dots are refused only as the
    // whole name: "a..b" passes.
    return *name && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// Returns 0 with the archive still open, which the caller must close, or else the result of
// gamedata_fail, which callers test as non-zero. The root stays at the archive's folder, and
// run_unpack uses *name again to open the members.
int open_archive(const char* command, const std::string& path, FileHandle* archive,
                 std::string* name, std::vector<PackageEntry>* entries) {
    if (!point_root_at(path, name) || !archive->OpenRO(name->c_str()))
        return gamedata_fail(command, "cannot open " + path);
    if (!read_package_directory(archive, entries)) {
        archive->Close();
        return gamedata_fail(command, path + ": not a package archive, or a damaged one");
    }
    return 0;
}

// The folder is listed and checked before the output is created, so a subfolder in DIR ends the
// command without touching an existing archive. Once Begin has succeeded, each failure below
// removes the output again.
int run_pack(const std::vector<std::string>& args) {
    if (args.size() != 2) return gamedata_fail("pack", "usage: gamedata pack DIR OUT.apkg");
    const fs::path dir = args[0];
    const fs::path out = args[1];
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return gamedata_fail("pack", args[0] + " is not a folder");

    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        if (e.is_directory(ec))
            return gamedata_fail("pack", e.path().string() + ": archives hold no folders");
        // Sockets, devices and the like are passed over without a message; a link to a regular
        // file counts as a file.
        if (!e.is_regular_file(ec)) continue;
        // Asks whether both paths lead to the same file, however they are spelled. This keeps an
        // archive from an earlier run inside DIR from being packed into its own successor.
        if (fs::exists(out, ec) && fs::equivalent(e.path(), out, ec)) continue;  // ourselves
        files.push_back(e.path());
    }
    if (ec) return gamedata_fail("pack", "cannot list " + args[0] + ": " + ec.message());
    std::sort(files.begin(), files.end());  // the same folder always gives the same bytes

    std::string out_name;
    if (!point_root_at(out, &out_name)) return gamedata_fail("pack", "bad output path " + args[1]);
    PackageWriter writer;
    if (!writer.Begin(out_name.c_str())) return gamedata_fail("pack", "cannot create " + args[1]);
    for (const fs::path& p : files) {
        std::string bytes;
        std::string name = p.filename().string();
        int ok = read_host_file(p, &bytes);
        // Add takes the length as an int, so 2147483647 bytes is the most a member can have; one
        // byte more would not survive the cast.
        if (ok && bytes.size() > size_t(0x7FFFFFFF)) ok = 0;
        if (!ok || !writer.Add(name.c_str(), bytes.data(), int(bytes.size()))) {
            // Take the reason before the writer is abandoned, and abandon the writer before its
            // file is removed.
            std::string why = ok ? writer.Error() : "cannot read it";
            writer.Abandon();
            fs::remove(out, ec);
            return gamedata_fail("pack", p.string() + ": " + why);
        }
    }
    if (!writer.Finish()) {
        fs::remove(out, ec);
        return gamedata_fail("pack", args[1] + ": " + writer.Error());
    }
    std::printf("%s: %zu members\n", args[1].c_str(), files.size());
    return 0;
}

// Goes over the directory twice: the first pass checks names, the second writes files. A damaged
// entry does not stop the others but makes the command fail at the end.
int run_unpack(const std::vector<std::string>& args) {
    if (args.size() != 2) return gamedata_fail("unpack", "usage: gamedata unpack IN.apkg DIR");
    FileHandle archive;
    std::string name;
    std::vector<PackageEntry> entries;
    if (open_archive("unpack", args[0], &archive, &name, &entries)) return 1;
    // The directory is in memory by now. Members are opened afresh by archive name below, which
    // relies on the root still pointing at the archive's folder.
    archive.Close();

    // Check every name first, so that a bad archive writes nothing.
    std::vector<std::string> folded;
    for (const PackageEntry& e : entries) {
        if (!e.intact) continue;  // reported and left out below
        if (!safe_member_name(e.name)) {
            return gamedata_fail("unpack",
                                 args[0] + ": member name '" + e.name + "' cannot be a file name");
        }
        // Fold a copy, since e.name must keep its spelling for the messages, OpenMember and the
        // output file. Copying the full array brings the end of the name along, which an intact
        // entry has.
        char f[PACKAGE_NAME_SIZE];
        std::memcpy(f, e.name, sizeof f);
        fold_member_name(f);
        // Two names that fold to the same text count as duplicates even when they are spelled
        // differently.
        if (std::find(folded.begin(), folded.end(), f) != folded.end())
            return gamedata_fail("unpack", args[0] + ": member '" + e.name + "' is there twice");
        folded.push_back(f);
    }

    const fs::path dir = args[1];
    std::error_code ec;
    // The error code is not looked at here: whether the folder was there before or is new,
    // is_directory settles the matter.
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return gamedata_fail("unpack", "cannot make " + args[1]);
    int damaged = 0;
    for (const PackageEntry& e : entries) {
        if (!e.intact) {
            std::fprintf(stderr, "gamedata unpack: %s: member %s lies outside the archive or "
                                 "has no name end; left out\n", args[0].c_str(), e.name);
            ++damaged;
            continue;
        }
        FileHandle member;
        if (!member.OpenMember(name.c_str(), e.name))
            return gamedata_fail("unpack", args[0] + ": cannot open member " + e.name);
        // An empty member skips Read and becomes an empty file.
        std::string bytes(e.length, '\0');
        int got = e.length ? member.Read(bytes.data(), int(e.length)) : 0;
        member.Close();
        // Stopping here leaves the members written so far in place.
        if (got != int(e.length))
            return gamedata_fail("unpack", args[0] + ": member " + e.name + " is short");
        const fs::path target = dir / e.name;
        if (fs::is_symlink(target, ec)) fs::remove(target, ec);  // never write through a link
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out) return gamedata_fail("unpack", "cannot write " + target.string());
    }
    // With 10 entries of which 2 are damaged, this prints 8 members and the command returns 1.
    std::printf("%s: %zu members\n", args[1].c_str(), entries.size() - size_t(damaged));
    return damaged ? 1 : 0;
}

// Shows the directory alone and opens no member. Damaged entries are marked and counted like the
// rest, and the result is still 0.
int run_list(const std::vector<std::string>& args) {
    if (args.size() != 1) return gamedata_fail("list", "usage: gamedata list IN.apkg");
    FileHandle archive;
    std::string name;
    std::vector<PackageEntry> entries;
    if (open_archive("list", args[0], &archive, &name, &entries)) return 1;
    archive.Close();
    std::printf("%10s %10s  %s\n", "offset", "length", "name");
    for (const PackageEntry& e : entries)
        std::printf("%10u %10u  %s%s\n", unsigned(e.offset), unsigned(e.length), e.name,
                    e.intact ? "" : "  (damaged: cannot be read)");
    std::printf("%zu members\n", entries.size());
    return 0;
}

const GamedataCommand pack_command("pack", "DIR OUT.apkg", "pack the files of a folder", run_pack);
const GamedataCommand unpack_command("unpack", "IN.apkg DIR", "unpack an archive into a folder",
                                     run_unpack);
const GamedataCommand list_command("list", "IN.apkg", "list the members of an archive", run_list);

}  // namespace
