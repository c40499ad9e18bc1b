// gamedata build CONTENT_DIR GAME_DIR — the whole game folder from the sources in content/:
//
//   content/art/<set path>/manifest.txt + SVG/PNG  -> picture set <set path>.idx1 / .pic1
//   the TrueType font                              -> font\circle32_5 ... circle20_5
//   content/scripts/NAME.*  (UTF-8)                -> MACRO\big5\NAME.CPP (Big5, CR LF)
//   content/data/*.txt      (UTF-8)                -> data\*.txt (Big5, CR LF)
//   content/sound/sounds.txt                       -> se\, pica\, bgm\, mv\ (sound builder)
//   the album table + each entry's first picture   -> interface\special\album (thumbnails)
//   data/SHORTCUT.txt + each point's background     -> interface\menu\scg (thumbnails)
//
// Everything is made in GAME_DIR/.build/ first; each folder the game reads through the file
// layer then becomes one package archive GAME_DIR/<folder>.apkg, while the folders the game
// needs as plain files (movies, which FFmpeg opens by name) are copied out plain.
//
// The build is incremental: GAME_DIR/.build/stamps.txt keeps a hash of every asset's inputs
// (source bytes and the identity of this program), and an asset whose hash did not change is
// not made again; an archive is rewritten only when one of its members changed. Assets are
// made in parallel, one forked worker each, as many as the CPUs this process may use.
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_filepkg.h"
#include "tools/gamedata/big5_text.h"
#include "tools/gamedata/cmd_check.h"
#include "tools/gamedata/cmd_font.h"
#include "tools/gamedata/cmd_pic.h"
#include "tools/gamedata/command.h"
#include "game/state/content_tables.h"
#include "tools/gamedata/sound_build.h"

namespace fs = std::filesystem;

namespace {

// The four fonts of the game: base name and cell size.
const struct {
    const char* name;
    int size;
} GAME_FONTS[] = {{"circle32_5", 32}, {"circle28_5", 28}, {"circle24_5", 24}, {"circle20_5", 20}};

const char* const FONT_FILES[] = {"/usr/share/fonts/truetype/arphic/uming.ttc",
                                  "/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc",
                                  "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};

// Folders the game opens by host path rather than through the file layer: they stay plain.
const char* const PLAIN_FOLDERS[] = {"mv", "save"};

// ---------------------------------------------------------------------------------------
// Small helpers

bool read_bytes(const fs::path& p, std::string* bytes) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool write_bytes_atomic(const fs::path& p, const std::string& bytes) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    const fs::path tmp = p.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        if (!out.flush()) return false;
    }
    fs::rename(tmp, p, ec);
    if (ec) fs::remove(tmp, ec);
    return !ec;
}

// FNV-1a, 64 bits: enough to tell one version of an asset's inputs from another.
struct Hash {
    uint64_t h = 14695981039346656037ull;
    Hash& add(const void* data, size_t n) {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return *this;
    }
    Hash& add(const std::string& s) {
        add(s.data(), s.size());
        return add("\0", 1); // "ab"+"c" and "a"+"bc" hash apart
    }
    std::string text() const {
        char b[17];
        std::snprintf(b, sizeof b, "%016llx", (unsigned long long)h);
        return b;
    }
};

// A file's size and modification time, for inputs too large to hash on every build.
std::string file_identity(const fs::path& p) {
    struct stat st;
    if (stat(p.c_str(), &st) != 0) return "missing";
    return std::to_string((long long)st.st_size) + ":" +
           std::to_string((long long)st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

std::string generic(const fs::path& p) {
    return p.generic_string();
}

// "interface/bg/bg_a05n" -> "interface\\bg\\bg_a05n", as the game names it.
std::string game_path(const std::string& rel) {
    std::string g = rel;
    std::replace(g.begin(), g.end(), '/', '\\');
    return g;
}

std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

int usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return 1;
}

// Runs a program, its output thrown away unless it fails; then *error is its first lines
// of complaint.
bool run_program(const std::vector<std::string>& args, std::string* error) {
    int err_pipe[2];
    if (pipe(err_pipe) != 0) {
        *error = "cannot make a pipe";
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        *error = "cannot start " + args[0];
        return false;
    }
    if (pid == 0) {
        dup2(err_pipe[1], 2);
        close(err_pipe[0]);
        close(err_pipe[1]);
        std::FILE* null_out = std::freopen("/dev/null", "w", stdout);
        (void)null_out;
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        std::fprintf(stderr, "cannot run %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    close(err_pipe[1]);
    std::string said;
    char buf[4096];
    for (ssize_t n; (n = read(err_pipe[0], buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (said.size() < 2000) said.append(buf, size_t(n));
    }
    close(err_pipe[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
        said.pop_back();
    *error = args[0] + " failed" + (said.empty() ? "" : ": " + said);
    return false;
}

// ---------------------------------------------------------------------------------------
// Parallel jobs: each runs in a forked worker, so that the in-process encoders (which keep
// process-wide state) never share a process, and reports a message back through a pipe.

struct Job {
    std::string key;   // the stamp key
    std::string hash;  // recorded when the job succeeds
    std::string label; // printed when it runs
    std::function<bool(std::string* error)> run;
};

// Runs the jobs, at most `parallel` at a time. Returns the keys that succeeded; failures'
// messages go to *errors.
std::set<std::string> run_jobs(const std::vector<Job>& jobs, int parallel,
                               std::vector<std::string>* errors) {
    struct Running {
        size_t job;
        int fd;
    };
    std::map<pid_t, Running> running;
    std::set<std::string> done;
    size_t next = 0;
    auto finish_one = [&]() {
        int status = 0;
        pid_t pid;
        while ((pid = wait(&status)) < 0 && errno == EINTR) {
        }
        auto it = running.find(pid);
        if (it == running.end()) return;
        std::string message;
        char buf[4096];
        for (ssize_t n; (n = read(it->second.fd, buf, sizeof buf)) > 0;)
            message.append(buf, size_t(n));
        close(it->second.fd);
        const Job& job = jobs[it->second.job];
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            done.insert(job.key);
        } else {
            if (message.empty()) message = job.label + ": the worker died";
            errors->push_back(message);
        }
        running.erase(it);
    };
    while (next < jobs.size() || !running.empty()) {
        if (next < jobs.size() && int(running.size()) < parallel) {
            const Job& job = jobs[next];
            std::printf("  %s\n", job.label.c_str());
            std::fflush(stdout);
            std::fflush(stderr);
            int fds[2];
            if (pipe(fds) != 0) {
                errors->push_back(job.label + ": cannot make a pipe");
                ++next;
                continue;
            }
            const pid_t pid = fork();
            if (pid == 0) {
                close(fds[0]);
                std::string error;
                const bool ok = job.run(&error);
                if (!ok) {
                    // A pipe holds at least 4 KB: a longer message is cut rather than block.
                    if (error.size() > 4000) error.resize(4000);
                    ssize_t w = write(fds[1], error.data(), error.size());
                    (void)w;
                }
                std::fflush(stdout);
                _exit(ok ? 0 : 1);
            }
            close(fds[1]);
            if (pid < 0) {
                close(fds[0]);
                errors->push_back(job.label + ": cannot start a worker");
            } else {
                running[pid] = Running{next, fds[0]};
            }
            ++next;
        } else {
            finish_one();
        }
    }
    return done;
}

// ---------------------------------------------------------------------------------------
// The build

struct Build {
    fs::path content, game, work, stage, sound_stage, render;
    std::string tool_id;
    std::map<std::string, std::string> old_stamps, new_stamps;
    std::vector<Job> jobs;
    std::set<std::string> expected; // every file under stage/ this build makes (generic)
    std::map<std::string, std::string> source_of; // game path -> content source
    std::vector<std::string> errors;
    int assets = 0;
    int made = 0;
    int parallel = 1;
    std::string font_text; // Big5: build only these characters (small test folders)
};

bool load_stamps(Build& b) {
    std::ifstream in(b.work / "stamps.txt");
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) b.old_stamps[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return true;
}

bool save_stamps(const Build& b) {
    std::string text = "# gamedata build: the inputs' hash of every asset of this folder\n";
    for (const auto& [key, hash] : b.new_stamps)
        text += key + "\t" + hash + "\n";
    return write_bytes_atomic(b.work / "stamps.txt", text);
}

// Queues the job unless its inputs are those of the last build and its outputs exist.
void schedule(Build& b, Job job, const std::vector<fs::path>& outputs) {
    ++b.assets;
    bool present = true;
    std::error_code ec;
    for (const fs::path& o : outputs)
        present = present && fs::exists(o, ec);
    auto it = b.old_stamps.find(job.key);
    if (present && it != b.old_stamps.end() && it->second == job.hash) {
        b.new_stamps[job.key] = job.hash;
        return;
    }
    b.jobs.push_back(std::move(job));
}

// The files a manifest names, in the order it names them (each once).
bool manifest_files(const fs::path& manifest, std::vector<std::string>* files, std::string* error) {
    std::ifstream in(manifest);
    if (!in) {
        *error = manifest.string() + ": cannot read";
        return false;
    }
    std::string line;
    std::set<std::string> seen;
    while (std::getline(in, line)) {
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first == "-") continue;
        if (seen.insert(first).second) files->push_back(first);
    }
    return true;
}

bool ends_with(const std::string& s, const char* tail) {
    const size_t n = std::strlen(tail);
    return s.size() >= n && lower(s.substr(s.size() - n)) == tail;
}

// One picture set: SVG sources rendered to PNG, the manifest rewritten to name the rendered
// files, then the picture encoder. Messages name the author's manifest, not the copy.
bool make_picture_set(const fs::path& set_dir, const fs::path& render_dir, const fs::path& out_base,
                      std::string* error) {
    std::error_code ec;
    fs::remove_all(render_dir, ec);
    fs::create_directories(render_dir, ec);
    const fs::path manifest = set_dir / "manifest.txt";
    std::ifstream in(manifest);
    std::string text, line;
    std::map<std::string, std::string> rendered;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string body = line;
        if (const size_t hash = body.find('#'); hash != std::string::npos) body.resize(hash);
        std::istringstream words(body);
        std::string first, rest;
        if ((words >> first) && first != "-") {
            std::getline(words, rest);
            std::string file;
            if (ends_with(first, ".svg")) {
                auto it = rendered.find(first);
                if (it == rendered.end()) {
                    const fs::path png = render_dir / (std::to_string(rendered.size()) + ".png");
                    const fs::path svg = set_dir / first;
                    std::string why;
                    if (!fs::is_regular_file(svg, ec))
                        why = "no such file";
                    else if (run_program({"rsvg-convert", "-o", png.string(), svg.string()}, &why))
                        why.clear();
                    if (!why.empty()) {
                        *error = manifest.string() + ":" + std::to_string(number) + ": " + first +
                                 ": " + why;
                        return false;
                    }
                    it = rendered.emplace(first, png.string()).first;
                }
                file = it->second;
            } else {
                file = fs::absolute(set_dir / first).string();
            }
            if (file.find_first_of(" \t") != std::string::npos) {
                *error = manifest.string() + ": a folder with a space in its path cannot be read";
                return false;
            }
            line = file + " " + rest;
        } else {
            line = body;
        }
        text += line + "\n";
    }
    const fs::path copy = render_dir / "manifest.txt";
    if (!write_bytes_atomic(copy, text)) {
        *error = "cannot write " + copy.string();
        return false;
    }
    fs::create_directories(out_base.parent_path(), ec);
    std::string why;
    if (!encode_pic_manifest(copy.string(), out_base.string(), &why)) {
        // The copy has the author's line numbers: name the author's file instead.
        for (size_t at; (at = why.find(copy.string())) != std::string::npos;)
            why.replace(at, copy.string().size(), manifest.string());
        for (const auto& [svg, png] : rendered)
            for (size_t at; (at = why.find(png)) != std::string::npos;)
                why.replace(at, png.size(), (set_dir / svg).string());
        *error = why;
        fs::remove(out_base.string() + ".idx1", ec);
        fs::remove(out_base.string() + ".pic1", ec);
        return false;
    }
    fs::remove_all(render_dir, ec);
    return true;
}

void plan_pictures(Build& b) {
    const fs::path art = b.content / "art";
    std::error_code ec;
    if (!fs::is_directory(art, ec)) return;
    std::vector<fs::path> sets;
    for (auto it = fs::recursive_directory_iterator(art, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec) && it->path().filename() == "manifest.txt")
            sets.push_back(it->path().parent_path());
    }
    std::sort(sets.begin(), sets.end());
    for (const fs::path& dir : sets) {
        const std::string rel = generic(fs::relative(dir, art, ec));
        if (rel.empty() || rel == ".") {
            b.errors.push_back((dir / "manifest.txt").string() +
                               ": a picture set is a folder below content/art");
            continue;
        }
        std::vector<std::string> files;
        std::string why;
        if (!manifest_files(dir / "manifest.txt", &files, &why)) {
            b.errors.push_back(why);
            continue;
        }
        Hash h;
        h.add(b.tool_id);
        std::string bytes;
        read_bytes(dir / "manifest.txt", &bytes);
        h.add(bytes);
        for (const std::string& f : files) {
            h.add(f);
            if (!read_bytes(dir / f, &bytes)) bytes = "missing"; // the encoder will say so
            h.add(bytes);
        }
        const fs::path out = b.stage / rel;
        for (const char* ext : {".idx1", ".pic1"})
            b.expected.insert(generic(out) + ext);
        const fs::path render = b.render / rel;
        const fs::path game_cache = b.game / (rel + ".ch1");
        b.source_of[game_path(rel)] = (dir / "manifest.txt").string();
        schedule(b,
                 Job{"picture:" + rel, h.text(), "picture " + game_path(rel),
                     [dir, render, out, game_cache](std::string* error) {
                         std::error_code e;
                         fs::remove(game_cache, e); // the game's size cache of the old set
                         return make_picture_set(dir, render, out, error);
                     }},
                 {out.string() + ".idx1", out.string() + ".pic1"});
    }
}

// The album's thumbnails, scaled down from each entry's first picture: the first picture
// of "content/art/interface/ev/<name>/" for pictures, "content/art/album_movies/<name>.svg"
// for the movies of the last page. An entry whose picture is not drawn yet gets no
// thumbnail of its own (a plain card), and the build says how many are missing.
constexpr int THUMB_W = 148, THUMB_H = 111;
// The shortcut menu's pictures: each point's first background, 200 x 150.
constexpr int SHORTCUT_PICTURE_W = 200, SHORTCUT_PICTURE_H = 150;

struct Thumbnail {
    fs::path source; // empty: not drawn yet
};

bool make_thumbnails(const std::vector<Thumbnail>& thumbs, int width, int height,
                     const fs::path& render_dir, const fs::path& out_base, std::string* error) {
    std::error_code ec;
    fs::remove_all(render_dir, ec);
    fs::create_directories(render_dir, ec);
    std::string manifest = "# thumbnails, made by gamedata build\n";
    for (size_t i = 0; i < thumbs.size(); ++i) {
        // An entry whose picture is not drawn yet gets a plain card, so that the set holds a
        // picture at every index the grid may draw (the loader would complain of each gap).
        // The source is copied beside its wrapper: the renderer reads images only from the
        // folder of the file it renders.
        const std::string n = std::to_string(i);
        std::string image;
        if (!thumbs[i].source.empty()) {
            const std::string copy = "src" + n + lower(thumbs[i].source.extension().string());
            fs::copy_file(thumbs[i].source, render_dir / copy, fs::copy_options::overwrite_existing,
                          ec);
            if (ec) {
                *error = "cannot copy " + thumbs[i].source.string();
                return false;
            }
            image = "<image width=\"" + std::to_string(width) + "\" height=\"" +
                    std::to_string(height) +
                    "\" preserveAspectRatio=\"xMidYMid slice\" xlink:href=\"" + copy + "\"/>";
        }
        char svg[640];
        std::snprintf(svg, sizeof svg,
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                      "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%d\" height=\"%d\">"
                      "<rect width=\"%d\" height=\"%d\" fill=\"#0d1a3c\"/>%s"
                      "<rect x=\"0.5\" y=\"0.5\" width=\"%d\" height=\"%d\" "
                      "fill=\"none\" stroke=\"#b9c9e2\" stroke-opacity=\"0.8\"/></svg>\n",
                      width, height, width, height, image.c_str(), width - 1, height - 1);
        const fs::path wrapper = render_dir / ("thumb" + n + ".svg");
        const fs::path png = render_dir / ("thumb" + n + ".png");
        if (!write_bytes_atomic(wrapper, svg) ||
            !run_program({"rsvg-convert", "-o", png.string(), wrapper.string()}, error)) {
            if (error->empty()) *error = "cannot write " + wrapper.string();
            *error = thumbs[i].source.string() + ": thumbnail: " + *error;
            return false;
        }
        manifest += png.string() + " 0 0 opaque 32\n";
    }
    const fs::path list = render_dir / "manifest.txt";
    if (!write_bytes_atomic(list, manifest)) {
        *error = "cannot write " + list.string();
        return false;
    }
    fs::create_directories(out_base.parent_path(), ec);
    if (!encode_pic_manifest(list.string(), out_base.string(), error)) return false;
    fs::remove_all(render_dir, ec);
    return true;
}

// The file of the first picture of a picture set's sources, or empty.
fs::path first_picture_source(const fs::path& dir) {
    std::error_code ec;
    std::vector<std::string> files;
    std::string why;
    if (!fs::exists(dir / "manifest.txt", ec) ||
        !manifest_files(dir / "manifest.txt", &files, &why) || files.empty())
        return fs::path();
    return fs::is_regular_file(dir / files[0], ec) ? dir / files[0] : fs::path();
}

// The file of an entry's first picture among the sources, or empty.
fs::path album_source(const Build& b, int entry) {
    const std::string name = lower(album_table[entry][2]);
    std::error_code ec;
    if (entry / ALBUM_PAGE_CELLS == ALBUM_COUNT / ALBUM_PAGE_CELLS - 1) {
        const fs::path poster = b.content / "art" / "album_movies" / (name + ".svg");
        return fs::is_regular_file(poster, ec) ? poster : fs::path();
    }
    return first_picture_source(b.content / "art" / "interface" / "ev" / name);
}

// One set of thumbnails made from their sources, as one job of the build: the hash covers
// the sources' names and bytes and the size.
void schedule_thumbnails(Build& b, const std::vector<Thumbnail>& thumbs, const std::string& rel,
                         const std::string& source_note, int width, int height) {
    Hash h;
    h.add(b.tool_id).add(std::to_string(width)).add(std::to_string(height));
    std::string bytes;
    for (const Thumbnail& t : thumbs) {
        h.add(t.source.string());
        if (!t.source.empty() && read_bytes(t.source, &bytes)) h.add(bytes);
    }
    const fs::path out = b.stage / rel;
    for (const char* ext : {".idx1", ".pic1"})
        b.expected.insert(generic(out) + ext);
    b.source_of[game_path(rel)] = source_note;
    const fs::path render = b.render / rel;
    const fs::path game_cache = b.game / (rel + ".ch1");
    schedule(b,
             Job{"thumbnails:" + rel, h.text(), "thumbnails " + game_path(rel),
                 [thumbs, width, height, render, out, game_cache](std::string* error) {
                     std::error_code e;
                     fs::remove(game_cache, e);
                     return make_thumbnails(thumbs, width, height, render, out, error);
                 }},
             {out.string() + ".idx1", out.string() + ".pic1"});
}

void plan_album_thumbnails(Build& b) {
    std::vector<Thumbnail> thumbs;
    std::vector<int> owner;
    int entries = 0, missing = 0;
    for (int e = 0; e < ALBUM_COUNT; ++e) {
        const std::string first = album_table[e][2];
        if (first.empty() || first == "NULL") continue;
        const int image = album_thumbnail_of(e);
        if (image >= int(thumbs.size())) {
            thumbs.resize(size_t(image) + 1);
            owner.resize(size_t(image) + 1, -1);
        }
        if (owner[size_t(image)] >= 0) {
            b.errors.push_back("the album table: entries " + std::to_string(owner[size_t(image)]) +
                               " and " + std::to_string(e) + " would share thumbnail " +
                               std::to_string(image) +
                               " (a page holds 20 entries from its first "
                               "thumbnail on)");
            continue;
        }
        owner[size_t(image)] = e;
        ++entries;
        thumbs[size_t(image)].source = album_source(b, e);
        if (thumbs[size_t(image)].source.empty()) ++missing;
    }
    if (missing)
        std::printf(
            "  album thumbnails: %d of %d entries have no picture to make theirs from yet\n",
            missing, entries);
    schedule_thumbnails(b, thumbs, "interface/special/album",
                        "the album table (thumbnails of content/art/interface/ev)", THUMB_W,
                        THUMB_H);
}

// The shortcut menu's pictures "interface\\menu\\scg": image k is a small copy of the first
// background shortcut k shows, named in cell 3 of line k of content/data/SHORTCUT.txt; a
// background not drawn yet (or no table) gives a plain card.
void plan_shortcut_pictures(Build& b) {
    std::vector<Thumbnail> thumbs(SHORTCUT_COUNT);
    std::string text;
    const fs::path table = b.content / "data" / "SHORTCUT.txt";
    // Without the table (a folder still being started) every point gets a plain card.
    if (!read_bytes(table, &text)) text.clear();
    std::istringstream lines(text);
    std::string line;
    int missing = 0;
    for (int k = 0; k < SHORTCUT_COUNT && std::getline(lines, line); ++k) {
        std::vector<std::string> cells;
        std::string cell;
        std::istringstream row(line);
        while (std::getline(row, cell, '\t'))
            cells.push_back(cell);
        if (cells.size() > 3) {
            thumbs[size_t(k)].source =
                first_picture_source(b.content / "art" / "interface" / "bg" / lower(cells[3]));
        }
        if (thumbs[size_t(k)].source.empty()) ++missing;
    }
    if (missing)
        std::printf("  shortcut pictures: %d of %d points have no background to make theirs "
                    "from yet\n",
                    missing, SHORTCUT_COUNT);
    schedule_thumbnails(b, thumbs, "interface/menu/scg",
                        "content/data/SHORTCUT.txt (the backgrounds of the points)",
                        SHORTCUT_PICTURE_W, SHORTCUT_PICTURE_H);
}

void plan_fonts(Build& b, const std::string& font_file) {
    std::string ttf = font_file;
    std::error_code ec;
    if (ttf.empty())
        for (const char* f : FONT_FILES)
            if (fs::exists(f, ec)) {
                ttf = f;
                break;
            }
    if (ttf.empty() || !fs::exists(ttf, ec)) {
        b.errors.push_back("no TrueType font for the game's fonts (install fonts-arphic-uming, "
                           "or give --font FILE)");
        return;
    }
    for (const auto& font : GAME_FONTS) {
        const std::string rel = std::string("font/") + font.name;
        const fs::path out = b.stage / rel;
        for (const char* ext : {".idx1", ".pic1", ".fts"})
            b.expected.insert(generic(out) + ext);
        Hash h;
        h.add(b.tool_id).add(ttf).add(file_identity(ttf)).add(std::to_string(font.size));
        h.add(b.font_text);
        const fs::path game_cache = b.game / (rel + ".ch1");
        const int size = font.size;
        const std::string only = b.font_text;
        schedule(b,
                 Job{"font:" + rel, h.text(), "font " + game_path(rel) + " from " + ttf,
                     [ttf, size, out, game_cache, only](std::string* error) {
                         std::error_code e;
                         fs::create_directories(out.parent_path(), e);
                         fs::remove(game_cache, e);
                         FontBuildReport report;
                         if (build_bitmap_font(ttf.c_str(), -1, size, out.string().c_str(), &report,
                                               error, only.empty() ? nullptr : only.c_str()))
                             return true;
                         *error = "font " + out.filename().string() + ": " + *error;
                         return false;
                     }},
                 {out.string() + ".idx1", out.string() + ".pic1", out.string() + ".fts"});
    }
}

// A UTF-8 text of content/ converted to Big5 CR LF at stage/<out_rel>. Done in this process:
// a conversion takes microseconds, the stamp check as long.
void make_text(Build& b, const fs::path& source, const std::string& out_rel) {
    ++b.assets;
    const fs::path out = b.stage / out_rel;
    b.expected.insert(generic(out));
    b.source_of[game_path(out_rel)] = source.string();
    std::string bytes;
    if (!read_bytes(source, &bytes)) {
        b.errors.push_back(source.string() + ": cannot read");
        return;
    }
    const std::string key = "text:" + out_rel;
    const std::string hash = Hash().add(b.tool_id).add(bytes).text();
    std::error_code ec;
    auto it = b.old_stamps.find(key);
    if (it != b.old_stamps.end() && it->second == hash && fs::exists(out, ec)) {
        b.new_stamps[key] = hash;
        return;
    }
    std::string big5;
    ConvertProblem problem;
    if (!utf8_file_to_big5(bytes, &big5, &problem)) {
        b.errors.push_back(describe_problem(source.string(), problem));
        return;
    }
    if (!write_bytes_atomic(out, big5)) {
        b.errors.push_back("cannot write " + out.string());
        return;
    }
    std::printf("  text %s\n", game_path(out_rel).c_str());
    b.new_stamps[key] = hash;
    ++b.made;
}

bool hidden_or_backup(const std::string& name) {
    return name.empty() || name[0] == '.' || name.back() == '~' || ends_with(name, ".bak") ||
           ends_with(name, ".swp") || ends_with(name, ".md");
}

void plan_texts(Build& b) {
    std::error_code ec;
    // Scripts: one file a script name, whatever its extension; the game reads NAME.CPP.
    std::map<std::string, fs::path> scripts; // upper-case name -> source
    const fs::path script_dir = b.content / "scripts";
    if (fs::is_directory(script_dir, ec))
        for (const auto& e : fs::directory_iterator(script_dir, ec)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file(ec) || hidden_or_backup(name)) continue;
            std::string stem = e.path().stem().string();
            std::string upper = stem;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
            if (scripts.count(upper)) {
                b.errors.push_back(e.path().string() + ": a second source for the script " + upper +
                                   " (" + scripts[upper].string() + ")");
                continue;
            }
            if (upper.size() + 4 > size_t(PACKAGE_NAME_SIZE - 1)) {
                b.errors.push_back(e.path().string() + ": a script name has at most " +
                                   std::to_string(PACKAGE_NAME_SIZE - 5) + " characters");
                continue;
            }
            scripts[upper] = e.path();
        }
    for (const auto& [name, source] : scripts)
        make_text(b, source, "MACRO/big5/" + name + ".CPP");

    const fs::path data_dir = b.content / "data";
    if (fs::is_directory(data_dir, ec))
        for (const auto& e : fs::directory_iterator(data_dir, ec)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file(ec) || hidden_or_backup(name)) continue;
            make_text(b, e.path(), "data/" + name);
        }
}

void plan_sounds(Build& b) {
    std::error_code ec;
    if (!fs::exists(b.content / "sound" / "sounds.txt", ec)) return;
    // The sound builder keeps its own account of what is up to date (outputs newer than
    // their recipes); what it finds to make becomes jobs of the pool, longest first, so
    // that the music shares the CPUs with the pictures and fonts.
    std::vector<SoundJob> sounds;
    std::string error;
    if (!plan_sound_jobs(b.content.string(), b.sound_stage.string(), &sounds, &error)) {
        b.errors.push_back("sound: " + error);
        return;
    }
    for (SoundJob& s : sounds) {
        std::string label = "sound";
        for (const std::string& o : s.outputs)
            label += " " + o;
        b.jobs.push_back(Job{"", "", label, [run = std::move(s.run)](std::string* error) {
                                 if (run(error)) return true;
                                 *error = "sound: " + *error;
                                 return false;
                             }});
    }
}

// Files under a folder, relative and generic, sorted.
std::vector<std::string> files_under(const fs::path& root) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file(ec)) out.push_back(generic(fs::relative(it->path(), root, ec)));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Files under stage/ that no asset of this build makes any more (a removed set or script).
void remove_stale(Build& b) {
    std::error_code ec;
    for (const std::string& rel : files_under(b.stage))
        if (!b.expected.count(generic(b.stage / rel))) fs::remove(b.stage / rel, ec);
    // The sound builder remakes every output older than its recipe file, so after a good
    // run whatever is still older than the recipes belongs to a recipe that was removed.
    const fs::path recipes = b.content / "sound" / "sounds.txt";
    const auto recipes_time = fs::last_write_time(recipes, ec);
    if (ec) {
        fs::remove_all(b.sound_stage, ec); // no recipes, no sounds
        return;
    }
    for (const std::string& rel : files_under(b.sound_stage)) {
        const auto t = fs::last_write_time(b.sound_stage / rel, ec);
        if (!ec && t < recipes_time) fs::remove(b.sound_stage / rel, ec);
    }
}

bool is_plain_folder(const std::string& folder) {
    if (folder.empty()) return true; // a path without a backslash has no archive
    const std::string f = lower(folder);
    for (const char* p : PLAIN_FOLDERS)
        if (f == p || f.rfind(std::string(p) + "/", 0) == 0) return true;
    return false;
}

// The members staged for one archive: member name -> host file.
using Members = std::map<std::string, fs::path>;

bool write_archive(const fs::path& game_dir, const std::string& folder, const Members& members,
                   std::string* error) {
    const std::string archive = game_path(folder) + ".apkg";
    const std::string tmp = archive + ".tmp";
    set_file_root(game_dir.string().c_str());
    PackageWriter writer;
    if (!writer.Begin(tmp.c_str())) {
        *error = "cannot create " + (game_dir / (folder + ".apkg.tmp")).string();
        return false;
    }
    for (const auto& [name, host] : members) {
        std::string bytes;
        if (!read_bytes(host, &bytes) || bytes.size() > size_t(0x7FFFFFFF) ||
            !writer.Add(name.c_str(), bytes.data(), int(bytes.size()))) {
            *error = host.string() + ": " + (bytes.empty() ? "cannot read it" : writer.Error());
            writer.Abandon();
            std::error_code ec;
            fs::remove(resolve_game_path(tmp.c_str(), true), ec);
            return false;
        }
    }
    if (!writer.Finish()) {
        *error = archive + ": " + writer.Error();
        return false;
    }
    std::error_code ec;
    const std::string from = resolve_game_path(tmp.c_str(), true);
    fs::rename(from, game_dir / (folder + ".apkg"), ec);
    if (ec) {
        *error = "cannot rename " + from + ": " + ec.message();
        return false;
    }
    return true;
}

// Archives and plain copies from the staged files.
void assemble(Build& b, int* archives_written) {
    std::map<std::string, Members> archives;
    std::map<std::string, fs::path> plain; // game-folder relative path -> staged file
    for (const fs::path& root : {b.stage, b.sound_stage})
        for (const std::string& rel : files_under(root)) {
            const size_t slash = rel.rfind('/');
            const std::string folder = slash == std::string::npos ? "" : rel.substr(0, slash);
            const std::string name = rel.substr(slash == std::string::npos ? 0 : slash + 1);
            if (ends_with(name, ".tmp")) continue;
            if (is_plain_folder(folder)) {
                plain[rel] = root / rel;
                continue;
            }
            if (name.size() > size_t(PACKAGE_NAME_SIZE - 1)) {
                b.errors.push_back((root / rel).string() + ": an archive member name has at most " +
                                   std::to_string(PACKAGE_NAME_SIZE - 1) + " characters");
                continue;
            }
            archives[folder][name] = root / rel;
        }
    std::error_code ec;
    std::vector<Job> archive_jobs;
    for (const auto& [folder, members] : archives) {
        Hash h;
        for (const auto& [name, host] : members)
            h.add(name).add(file_identity(host));
        const std::string key = "archive:" + folder;
        b.new_stamps[key] = h.text();
        const fs::path out = b.game / (folder + ".apkg");
        // A plain file of the same name would hide the member from the game: it is an
        // earlier build's output (or a hand copy) and goes.
        for (const auto& [name, host] : members) {
            const fs::path shadow = b.game / folder / name;
            if (fs::is_regular_file(shadow, ec)) fs::remove(shadow, ec);
        }
        auto it = b.old_stamps.find(key);
        if (it != b.old_stamps.end() && it->second == h.text() && fs::exists(out, ec)) continue;
        // Archives are written in parallel too: the music alone is tens of megabytes.
        const fs::path game = b.game;
        const std::string name = folder;
        const Members list = members;
        archive_jobs.push_back(Job{key, h.text(),
                                   "archive " + game_path(folder) + ".apkg: " +
                                       std::to_string(members.size()) + " members",
                                   [game, name, list](std::string* error) {
                                       return write_archive(game, name, list, error);
                                   }});
    }
    const std::set<std::string> written = run_jobs(archive_jobs, b.parallel, &b.errors);
    for (const Job& job : archive_jobs) {
        if (written.count(job.key))
            ++*archives_written;
        else
            b.new_stamps.erase(job.key);
    }
    for (const auto& [rel, host] : plain) {
        const std::string key = "plain:" + rel;
        const std::string id = file_identity(host);
        b.new_stamps[key] = id;
        const fs::path out = b.game / rel;
        auto it = b.old_stamps.find(key);
        if (it != b.old_stamps.end() && it->second == id && fs::exists(out, ec)) continue;
        fs::create_directories(out.parent_path(), ec);
        fs::remove(out, ec);
        fs::create_hard_link(host, out, ec);
        if (ec) fs::copy_file(host, out, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            b.errors.push_back("cannot copy " + host.string() + " to " + out.string());
            b.new_stamps.erase(key);
            continue;
        }
        std::printf("  file %s\n", game_path(rel).c_str());
    }
    // What the last build wrote and this one does not make any more.
    for (const auto& [key, hash] : b.old_stamps) {
        if (b.new_stamps.count(key)) continue;
        if (key.rfind("archive:", 0) == 0) fs::remove(b.game / (key.substr(8) + ".apkg"), ec);
        if (key.rfind("plain:", 0) == 0) fs::remove(b.game / key.substr(6), ec);
    }
}

std::string tool_identity() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("unknown") : file_identity(exe);
}

#define BUILD_OPTIONS "[-j N] [--font FILE] [--font-text TEXT] [--check all|scripts|none]"

int run_build(const std::vector<std::string>& raw) {
    std::vector<std::string> args;
    std::string font_file;
    std::string check = "all", font_text;
    int jobs = 0;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == "--check" && i + 1 < raw.size()) {
            check = raw[++i];
            if (check != "all" && check != "scripts" && check != "none")
                return gamedata_fail("build", "--check takes all, scripts or none");
        } else if (raw[i] == "--font-text" && i + 1 < raw.size()) {
            font_text = raw[++i];
        } else if (raw[i] == "--font" && i + 1 < raw.size()) {
            font_file = raw[++i];
        } else if (raw[i] == "-j" && i + 1 < raw.size()) {
            jobs = std::atoi(raw[++i].c_str());
        } else {
            args.push_back(raw[i]);
        }
    }
    if (args.size() != 2)
        return gamedata_fail("build", "usage: gamedata build " + std::string(BUILD_OPTIONS) +
                                          " CONTENT_DIR GAME_DIR");
    const auto start = std::chrono::steady_clock::now();
    Build b;
    std::error_code ec;
    b.content = fs::absolute(args[0], ec);
    b.game = fs::absolute(args[1], ec);
    if (!fs::is_directory(b.content, ec))
        return gamedata_fail("build", args[0] + " is not a folder");
    fs::create_directories(b.game, ec);
    if (ec) return gamedata_fail("build", "cannot make " + args[1] + ": " + ec.message());
    b.work = b.game / ".build";
    b.stage = b.work / "stage";
    b.sound_stage = b.work / "sound";
    b.render = b.work / "render";
    fs::create_directories(b.stage, ec);
    b.tool_id = tool_identity();
    b.parallel = jobs > 0 ? jobs : usable_cpus();
    load_stamps(b);

    std::printf("gamedata build: %s -> %s\n", b.content.string().c_str(), b.game.string().c_str());
    // The longest jobs first, so that the rest fills the other workers around them.
    plan_sounds(b);
    plan_texts(b);
    if (!font_text.empty()) {
        ConvertProblem problem;
        if (!utf8_to_big5(font_text, &b.font_text, &problem))
            return gamedata_fail("build", describe_problem("--font-text", problem));
    }
    plan_fonts(b, font_file);
    plan_pictures(b);
    plan_album_thumbnails(b);
    plan_shortcut_pictures(b);
    {
        // A script that does not convert does not stop the pictures and fonts: what
        // succeeds is stamped, and the next build makes only what is left.
        const std::set<std::string> done = run_jobs(b.jobs, b.parallel, &b.errors);
        for (const Job& job : b.jobs)
            if (!job.key.empty() && done.count(job.key)) {
                b.new_stamps[job.key] = job.hash;
                ++b.made;
            }
    }
    int archives_written = 0;
    if (b.errors.empty()) {
        remove_stale(b);
        assemble(b, &archives_written);
        fs::create_directories(b.game / "save", ec);
    } else {
        // Nothing was packed: the archives and copies stay those of the last build.
        for (const auto& [key, hash] : b.old_stamps)
            if (key.rfind("archive:", 0) == 0 || key.rfind("plain:", 0) == 0)
                b.new_stamps[key] = hash;
    }
    // Stamps of what did succeed are kept even when something failed, so that the next
    // build makes only what is still missing.
    if (!save_stamps(b)) b.errors.push_back("cannot write " + (b.work / "stamps.txt").string());
    for (const std::string& e : b.errors)
        std::fprintf(stderr, "gamedata build: %s\n", e.c_str());
    if (!b.errors.empty()) {
        std::fprintf(stderr, "gamedata build: failed with %zu error%s\n", b.errors.size(),
                     b.errors.size() == 1 ? "" : "s");
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("gamedata build: %d assets, %d made, %d archives written, %.1f s\n", b.assets,
                b.made, archives_written, seconds);
    std::fflush(stdout);
    if (check == "none") return 0;
    CheckOptions options;
    options.source_of = b.source_of;
    options.scripts_only = check == "scripts";
    CheckReport report;
    return check_game_folder(b.game.string(), options, &report) ? 0 : 1;
}

const GamedataCommand build_command("build", BUILD_OPTIONS " CONTENT_DIR GAME_DIR",
                                    "the whole game folder from the sources (incremental)",
                                    run_build);

} // namespace
