#include "tools/gamedata/sound_build.h"
#include "a_lib/wave.h"
#include "platform/audio/wav_header.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int RATE = 44100;
constexpr double TWO_PI = 6.283185307179586;

// ---------------------------------------------------------------------------------------
// Running the sound programs (no shell: arguments go to the program as they are)

int run_program(const std::vector<std::string>& args, const std::function<bool(int)>& feed,
                std::string* error) {
    int pipe_fd[2] = {-1, -1};
    // Close-on-exec: a program started meanwhile by another job must not keep the pipe open.
    if (feed && pipe2(pipe_fd, O_CLOEXEC) != 0) {
        *error = "cannot make a pipe for " + args[0];
        return 0;
    }
    pid_t pid = fork();
    if (pid < 0) {
        *error = "cannot start " + args[0];
        return 0;
    }
    if (pid == 0) {
        if (feed) {
            dup2(pipe_fd[0], 0);
            close(pipe_fd[0]);
            close(pipe_fd[1]);
        } else {
            int null_in = open("/dev/null", O_RDONLY);
            if (null_in >= 0) dup2(null_in, 0);
        }
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Only async-signal-safe calls here: the parent may have threads.
        const char msg[] = "cannot run a sound program (is it installed?)\n";
        ssize_t ignored = write(2, msg, sizeof msg - 1);
        (void)ignored;
        _exit(127);
    }
    bool fed = true;
    if (feed) {
        std::signal(SIGPIPE, SIG_IGN); // a program that dies early is a failed write
        close(pipe_fd[0]);
        fed = feed(pipe_fd[1]);
        close(pipe_fd[1]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!fed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string& a : args)
            line += (line.empty() ? "" : " ") + a;
        *error = "failed: " + line;
        return 0;
    }
    return 1;
}

bool write_fd(int fd, const void* data, size_t n) {
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

std::string ffmpeg() {
    return "ffmpeg";
}
std::vector<std::string> ffmpeg_args() {
    return {ffmpeg(), "-nostdin", "-hide_banner", "-loglevel", "error", "-y"};
}

// ---------------------------------------------------------------------------------------
// WAV output

// The samples as a 16-bit stereo RIFF wave at `rate` frames a second.
std::string wav_bytes(const std::vector<float>& stereo, int rate) {
    uint32_t data = static_cast<uint32_t>(stereo.size() * 2);
    std::string out(plat::WAV_HEADER_SIZE, '\0');
    out.reserve(plat::WAV_HEADER_SIZE + data);
    plat::write_wav_header(reinterpret_cast<uint8_t*>(out.data()), 2, rate, data);
    size_t at = out.size();
    out.resize(at + data);
    for (float v : stereo) {
        long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(s));
        out[at++] = static_cast<char>(u & 0xFF);
        out[at++] = static_cast<char>(u >> 8);
    }
    return out;
}

bool write_wav(const std::string& path, const std::vector<float>& stereo, int rate,
               std::string* error) {
    const std::string out = wav_bytes(stereo, rate);
    std::ofstream f(path, std::ios::binary);
    if (!f.write(out.data(), static_cast<std::streamsize>(out.size()))) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------
// Tunes

struct Note {
    double start = 0; // beats
    double beats = 0;
    std::vector<double> hz; // empty for a rest
};

struct Voice {
    std::string name, instrument;
    double gain = 0.3, pan = 0;
    double cursor = 0;
    std::vector<Note> notes;
};

struct Tune {
    double tempo = 90;
    int beats_per_bar = 4;
    bool loop = false;
    std::vector<Voice> voices;
};

bool parse_pitch(const std::string& s, double* hz) {
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G') return false;
    int semitone = steps[s[0] - 'A'];
    size_t i = 1;
    if (s[i] == '#')
        ++semitone, ++i;
    else if (s[i] == 'b')
        --semitone, ++i;
    if (i >= s.size()) return false;
    char* end = nullptr;
    long octave = std::strtol(s.c_str() + i, &end, 10);
    if (*end || octave < 0 || octave > 9) return false;
    int midi = static_cast<int>(12 * (octave + 1)) + semitone;
    *hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

bool parse_tune(const std::string& path, Tune* tune, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot read";
        return false;
    }
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& m) {
        *error = path + ":" + std::to_string(number) + ": " + m;
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string first;
        if (!(words >> first) || first[0] == '#') continue;
        if (first == "tempo") {
            if (!(words >> tune->tempo) || tune->tempo < 20 || tune->tempo > 400)
                return fail("tempo wants 20-400 beats a minute");
        } else if (first == "beats") {
            if (!(words >> tune->beats_per_bar) || tune->beats_per_bar < 1 ||
                tune->beats_per_bar > 16)
                return fail("beats wants 1-16 beats a bar");
        } else if (first == "loop") {
            tune->loop = true;
        } else if (first == "voice") {
            Voice v;
            if (!(words >> v.name >> v.instrument >> v.gain >> v.pan))
                return fail("voice wants NAME INSTRUMENT GAIN PAN");
            if (v.instrument != "bell" && v.instrument != "pad" && v.instrument != "pluck")
                return fail("instrument '" + v.instrument + "': bell, pad or pluck");
            if (v.gain < 0 || v.gain > 1 || v.pan < -1 || v.pan > 1)
                return fail("gain wants 0-1, pan -1-1");
            tune->voices.push_back(v);
        } else {
            auto it = std::find_if(tune->voices.begin(), tune->voices.end(),
                                   [&](const Voice& v) { return v.name == first; });
            if (it == tune->voices.end()) return fail("'" + first + "' is no voice (yet)");
            std::string word;
            while (words >> word) {
                if (word == "|") {
                    double bars = it->cursor / tune->beats_per_bar;
                    if (std::fabs(bars - std::round(bars)) > 1e-6)
                        return fail("voice " + it->name + ": bar not complete at " +
                                    std::to_string(it->cursor) + " beats");
                    continue;
                }
                size_t colon = word.find(':');
                if (colon == std::string::npos)
                    return fail("note '" + word + "' wants PITCH:BEATS");
                Note n;
                n.start = it->cursor;
                char* end = nullptr;
                n.beats = std::strtod(word.c_str() + colon + 1, &end);
                if (*end || !(n.beats > 0) || n.beats > 4096)
                    return fail("beats of '" + word + "'");
                std::string pitches = word.substr(0, colon);
                if (pitches != "-") {
                    size_t at = 0;
                    while (at <= pitches.size()) {
                        size_t plus = pitches.find('+', at);
                        std::string p = pitches.substr(
                            at, plus == std::string::npos ? std::string::npos : plus - at);
                        double hz;
                        if (!parse_pitch(p, &hz)) return fail("pitch '" + p + "'");
                        n.hz.push_back(hz);
                        if (plus == std::string::npos) break;
                        at = plus + 1;
                    }
                }
                it->cursor += n.beats;
                it->notes.push_back(n);
            }
        }
    }
    if (tune->voices.empty()) return fail("no voices");
    for (const Voice& v : tune->voices)
        if (std::fabs(v.cursor - tune->voices[0].cursor) > 1e-6)
            return fail("voice " + v.name + " is " + std::to_string(v.cursor) + " beats long, " +
                        tune->voices[0].name + " " + std::to_string(tune->voices[0].cursor));
    if (tune->voices[0].cursor <= 0) return fail("no notes");
    return true;
}

// One note of an instrument at time t seconds after its start (d = its length).
// Returns false once the note has died away.
enum Instrument { BELL, PAD, PLUCK };

Instrument instrument_of(const std::string& name) {
    return name == "bell" ? BELL : name == "pad" ? PAD : PLUCK;
}

struct Partial {
    double ratio, amp, tau; // tau: decay time in seconds, 0 = none
};

struct Oscillator {
    double c, sn, re, im, amp, k; // the turn a sample, the phasor, its amplitude and decay
};

// N partials summed into out[0, frames).
template <int N> void run_partials(Oscillator* osc, double* out, size_t frames) {
    double c[N], sn[N], re[N], im[N], amp[N], k[N];
    for (int q = 0; q < N; ++q) {
        c[q] = osc[q].c, sn[q] = osc[q].sn, re[q] = osc[q].re, im[q] = osc[q].im;
        amp[q] = osc[q].amp, k[q] = osc[q].k;
    }
    for (size_t i = 0; i < frames; ++i) {
        double sum = 0.0;
        for (int q = 0; q < N; ++q) {
            sum += amp[q] * im[q];
            double nre = re[q] * c[q] - im[q] * sn[q];
            im[q] = re[q] * sn[q] + im[q] * c[q];
            re[q] = nre;
            amp[q] *= k[q];
        }
        out[i] = sum;
        if ((i & 4095) == 4095) { // keep the phasors on the unit circle
            for (int q = 0; q < N; ++q) {
                double m = std::sqrt(re[q] * re[q] + im[q] * im[q]);
                re[q] /= m;
                im[q] /= m;
            }
        }
    }
}

// One note of an instrument added into interleaved stereo `s` (frames available from
// `start` to `end`), d seconds long, at the two side gains. Each partial is a rotating
// phasor with a decaying amplitude, so a note costs a few multiplications a sample.
void render_note(Instrument kind, double hz, double d, std::vector<float>* s, size_t start,
                 size_t end, double left, double right, int rate) {
    static const Partial bell[] = {{1, 1, 1.4}, {2, 0.35, 0.7}, {3, 0.12, 0.35}, {4.16, 0.08, 0.2}};
    static const Partial pad[] = {{1, 1, 0}, {1.004, 0.8, 0}, {2, 0.25, 0}};
    static const Partial pluck[] = {{1, 1, 0.9}, {2, 0.45, 0.9}, {3, 0.2, 0.9}};
    const Partial* partials = kind == BELL ? bell : kind == PAD ? pad : pluck;
    int count = kind == BELL ? 4 : 3;
    double ring = kind == BELL ? 2.5 : kind == PAD ? 0.8 : 0.5; // after the note's end
    double attack = kind == BELL ? 0.003 : kind == PAD ? 0.3 : 0.004;
    double release = kind == BELL ? 0 : kind == PAD ? 0.15 : 0.08;
    size_t frames = static_cast<size_t>((d + ring) * rate);
    if (start >= end) return;
    if (frames > end - start) frames = end - start;
    size_t note_end = static_cast<size_t>(d * rate);
    size_t fade_from =
        frames > static_cast<size_t>(0.1 * rate) ? frames - static_cast<size_t>(0.1 * rate) : 0;

    // The partials advance side by side, one sample at a time: their phasors are
    // independent chains the processor runs at once, and each sample is still their sum
    // in the order of the partials.
    Oscillator osc[4];
    int n = 0;
    for (int p = 0; p < count; ++p) {
        double w = TWO_PI * hz * partials[p].ratio / rate;
        if (w >= TWO_PI / 2) continue; // above the Nyquist frequency: left out
        double k = partials[p].tau > 0 ? std::exp(-1.0 / (partials[p].tau * rate)) : 1.0;
        osc[n++] = Oscillator{std::cos(w), std::sin(w), 1, 0, partials[p].amp, k};
    }
    thread_local std::vector<double> buffer;
    if (buffer.size() < frames) buffer.resize(frames);
    double* out = buffer.data();
    switch (n) {
    case 1:
        run_partials<1>(osc, out, frames);
        break;
    case 2:
        run_partials<2>(osc, out, frames);
        break;
    case 3:
        run_partials<3>(osc, out, frames);
        break;
    case 4:
        run_partials<4>(osc, out, frames);
        break;
    default:
        std::fill(out, out + frames, 0.0);
        break;
    }
    double rel = 1, rel_k = release > 0 ? std::exp(-1.0 / (release * rate)) : 1.0;
    for (size_t i = 0; i < frames; ++i) {
        double env = std::min(1.0, double(i) / (attack * rate));
        if (i >= note_end) {
            rel *= rel_k;
            env *= rel;
        }
        if (i >= fade_from) env *= double(frames - i) / double(frames - fade_from); // no click
        float x = static_cast<float>(out[i] * env);
        (*s)[(start + i) * 2] += static_cast<float>(x * left);
        (*s)[(start + i) * 2 + 1] += static_cast<float>(x * right);
    }
}

// The notes of all voices and their echo, before the loop mark is applied: what the looping
// and the no-loop versions of a tune share. `length` frames of the tune, then `tail`
// frames of what still rings after its end.
struct Mix {
    std::vector<float> s;
    size_t length = 0, tail = 0;
    int rate = 44100;
};

void mix(const Tune& tune, int rate, Mix* m) {
    double beat = 60.0 / tune.tempo;
    size_t length = static_cast<size_t>(std::lround(tune.voices[0].cursor * beat * rate));
    size_t tail = static_cast<size_t>(4 * rate);
    std::vector<float> s((length + tail) * 2, 0.0f);
    for (const Voice& v : tune.voices) {
        double left = v.gain * std::sqrt(0.5 * (1 - v.pan)),
               right = v.gain * std::sqrt(0.5 * (1 + v.pan));
        Instrument kind = instrument_of(v.instrument);
        for (const Note& n : v.notes) {
            size_t start = static_cast<size_t>(std::lround(n.start * beat * rate));
            for (double hz : n.hz)
                render_note(kind, hz, n.beats * beat, &s, start, length + tail, left, right, rate);
        }
    }
    // A ping-pong echo half a beat apart gives the bells their room.
    size_t delay = static_cast<size_t>(beat / 2 * rate);
    for (size_t i = delay; i < length + tail; ++i) {
        s[i * 2] += 0.28f * s[(i - delay) * 2 + 1];
        s[i * 2 + 1] += 0.28f * s[(i - delay) * 2];
    }
    m->s = std::move(s);
    m->length = length;
    m->tail = tail;
    m->rate = rate;
}

// One version of a mixed tune: looping (the tail sounds over the start) or ringing out.
void finish(Mix m, bool loop, RenderedTune* out) {
    std::vector<float>& s = m.s;
    const size_t length = m.length, tail = m.tail;
    if (loop) {
        // The loop point is the end: what still rings there sounds over the start.
        for (size_t i = 0; i < tail * 2; ++i)
            s[i] += s[length * 2 + i];
        s.resize(length * 2);
    } else {
        while (s.size() > length * 2 && std::fabs(s.back()) < 1e-4f)
            s.pop_back();
        if (s.size() % 2) s.push_back(0);
    }
    float peak = 0;
    for (float v : s)
        peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : s)
            v *= 0.89f / peak;
    out->samples = std::move(s);
    out->loop = loop ? 1 : 0;
    out->rate = m.rate;
}

// ---------------------------------------------------------------------------------------
// Movies: generated pictures

constexpr int MOVIE_W = 400;
constexpr int MOVIE_H = 300;
constexpr int MOVIE_FPS = 25;

struct Segment {
    double x0, y0, x1, y1;
};

// The squared distance from a point to a segment.
double segment_distance2(const Segment& s, double x, double y) {
    double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
    double len2 = dx * dx + dy * dy;
    double u = len2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / len2, 0.0, 1.0) : 0;
    double px = s.x0 + u * dx - x, py = s.y0 + u * dy - y;
    return px * px + py * py;
}

void blend(uint8_t* p, double r, double g, double b, double a) {
    p[0] = static_cast<uint8_t>(std::lround(p[0] + (b - p[0]) * a));
    p[1] = static_cast<uint8_t>(std::lround(p[1] + (g - p[1]) * a));
    p[2] = static_cast<uint8_t>(std::lround(p[2] + (r - p[2]) * a));
    p[3] = 255;
}

// The six-armed snowflake of the logo, as line segments.
std::vector<Segment> snowflake_shape() {
    std::vector<Segment> flake;
    const double cx = MOVIE_W / 2.0, cy = MOVIE_H / 2.0 - 10;
    for (int arm = 0; arm < 6; ++arm) {
        double a = arm * TWO_PI / 6 - TWO_PI / 4;
        double ux = std::cos(a), uy = std::sin(a);
        flake.push_back({cx, cy, cx + 78 * ux, cy + 78 * uy});
        for (double at : {34.0, 56.0}) {
            double len = at < 40 ? 20 : 14;
            for (double side : {-1.0, 1.0}) {
                double b = a + side * TWO_PI / 8;
                flake.push_back({cx + at * ux, cy + at * uy, cx + at * ux + len * std::cos(b),
                                 cy + at * uy + len * std::sin(b)});
            }
        }
    }
    return flake;
}

// The snowflake on white, fading in and out.
void logo_frame(double t, double seconds, const std::vector<Segment>& flake,
                std::vector<uint8_t>* f) {
    std::fill(f->begin(), f->end(), 255);
    double fade = std::min({1.0, t / 1.2, (seconds - t) / 1.2});
    if (fade <= 0) return;
    double turn = 0.15 * t; // a slow turn while it shows
    const double ct = std::cos(turn), st = std::sin(turn);
    for (int y = 40; y < 260; ++y)
        for (int x = 100; x < 300; ++x) {
            double rx = x - MOVIE_W / 2.0, ry = y - (MOVIE_H / 2.0 - 10);
            double qx = MOVIE_W / 2.0 + rx * ct - ry * st;
            double qy = MOVIE_H / 2.0 - 10 + rx * st + ry * ct;
            // The nearest segment by squared distance, then one root: the same distance.
            double d2 = 1e18;
            for (const Segment& s : flake)
                d2 = std::min(d2, segment_distance2(s, qx, qy));
            double d = std::sqrt(d2);
            double ring = std::fabs(std::sqrt(rx * rx + ry * ry) - 96);
            double a = std::clamp(2.6 - d, 0.0, 1.0);
            double a2 = std::clamp(1.3 - ring, 0.0, 1.0) * 0.6;
            uint8_t* p = f->data() + (static_cast<size_t>(y) * MOVIE_W + x) * 4;
            if (a2 > 0) blend(p, 150, 180, 220, a2 * fade);
            if (a > 0) blend(p, 60, 110, 185, a * fade);
        }
}

// The night sky and the two ridges of the snowfall, which do not move.
std::vector<uint8_t> night_ground() {
    std::vector<uint8_t> ground(static_cast<size_t>(MOVIE_W) * MOVIE_H * 4);
    for (int x = 0; x < MOVIE_W; ++x) {
        double far_ridge = 175 + 18 * std::sin(x / 47.0 + 1.3) + 7 * std::sin(x / 13.0);
        double near_ridge = 222 + 22 * std::sin(x / 71.0) + 6 * std::sin(x / 19.0 + 2);
        for (int y = 0; y < MOVIE_H; ++y) {
            double k = double(y) / MOVIE_H;
            double r = 18 + 40 * k, g = 24 + 50 * k, b = 52 + 62 * k;
            if (y > far_ridge) r = 28, g = 34, b = 62;
            if (y > near_ridge) r = 214 - 30 * k, g = 222 - 28 * k, b = 240 - 20 * k;
            uint8_t* p = ground.data() + (static_cast<size_t>(y) * MOVIE_W + x) * 4;
            p[0] = static_cast<uint8_t>(b);
            p[1] = static_cast<uint8_t>(g);
            p[2] = static_cast<uint8_t>(r);
            p[3] = 255;
        }
    }
    return ground;
}

// The frame darkened toward black: its colours times `fade` (0 to 1).
void fade_frame(double fade, std::vector<uint8_t>* f) {
    if (fade >= 1) return;
    uint8_t faded[256]; // every value once rather than every byte of the frame
    for (int v = 0; v < 256; ++v)
        faded[v] = static_cast<uint8_t>(std::lround(v * fade));
    for (size_t i = 0; i < f->size(); i += 4)
        for (int c = 0; c < 3; ++c)
            (*f)[i + c] = faded[(*f)[i + c]];
}

// Snow falling over the night ridge, from black and back to black.
void snowfall_frame(double t, double seconds, const std::vector<uint8_t>& ground,
                    std::vector<uint8_t>* f) {
    double fade = std::clamp(std::min(t / 1.0, (seconds - t) / 1.0), 0.0, 1.0);
    *f = ground;
    uint32_t seed = 20261;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) & 0xFFFF) / 65536.0;
    };
    for (int i = 0; i < 260; ++i) {
        double x0 = next() * MOVIE_W, y0 = next() * (MOVIE_H + 20), size = 0.7 + 2.0 * next();
        double phase = next() * TWO_PI, sway = 4 + 10 * next();
        double y = std::fmod(y0 + t * (12 + 16 * size), MOVIE_H + 20) - 10;
        double x = x0 + sway * std::sin(t * 0.9 + phase);
        for (int py = int(y - size - 1); py <= int(y + size + 1); ++py)
            for (int px = int(x - size - 1); px <= int(x + size + 1); ++px) {
                if (px < 0 || py < 0 || px >= MOVIE_W || py >= MOVIE_H) continue;
                double d = std::hypot(px - x, py - y);
                double a = std::clamp(size + 0.5 - d, 0.0, 1.0) * (0.55 + 0.15 * size);
                if (a > 0)
                    blend(f->data() + (static_cast<size_t>(py) * MOVIE_W + px) * 4, 245, 248, 255,
                          a);
            }
    }
    fade_frame(fade, f);
}

// The movie's sound: the start of a tune faded out, or a chime for the logo.
std::vector<float> movie_sound(const std::string& kind, double seconds, const RenderedTune* tune) {
    size_t n = static_cast<size_t>(seconds * RATE);
    std::vector<float> s(n * 2, 0.0f);
    if (tune) {
        for (size_t i = 0; i < n && i * 2 + 1 < tune->samples.size(); ++i) {
            double t = double(i) / RATE;
            float fade =
                static_cast<float>(std::clamp(std::min(t / 0.5, (seconds - t) / 1.5), 0.0, 1.0));
            s[i * 2] = tune->samples[i * 2] * fade;
            s[i * 2 + 1] = tune->samples[i * 2 + 1] * fade;
        }
    } else if (kind == "logo") {
        for (double hz : {1318.5, 1975.5})
            render_note(BELL, hz, 1.0, &s, static_cast<size_t>(0.6 * RATE), n, 0.3, 0.3, RATE);
    }
    return s;
}

// ---------------------------------------------------------------------------------------
// Movies from the game's art: the pictures of a scene shown in turn, each slowly panned or
// zoomed, cross-fading into the next.

// The 800 x 600 art is drawn at 5/8 (500 x 375): the movie's 400 x 300 view of it is then
// between 4/5 (the whole picture) and 1:1 (zoomed in the most), so no pixel is ever enlarged.
constexpr double ART_SCALE = 0.625;
constexpr int ART_W = 500;
constexpr int ART_H = 375;

// One layer of a shot: picture INDEX of a picture set under content/art/interface, drawn at
// X, Y of the 800 x 600 screen (the first layer over black, the others blended over it).
struct ArtLayer {
    std::string set;
    int index = 0;
    int x = 0, y = 0;
    std::string source; // its SVG or PNG file, found when the recipes are read
};

// One picture of the movie and its slow move.
struct Shot {
    std::vector<ArtLayer> layers;
    std::string motion;
};

const char* const MOTIONS[] = {"in", "out", "right", "left", "up", "down", "still"};

bool known_motion(const std::string& m) {
    return std::find(std::begin(MOTIONS), std::end(MOTIONS), m) != std::end(MOTIONS);
}

// A whole decimal number of `text` at `*at`, at most six digits, with an optional minus.
bool read_number(const std::string& text, size_t* at, int* out) {
    size_t i = *at;
    bool minus = i < text.size() && text[i] == '-';
    if (minus) ++i;
    const size_t first = i;
    int v = 0;
    while (i < text.size() && i - first < 6 && std::isdigit(static_cast<unsigned char>(text[i])))
        v = v * 10 + (text[i++] - '0');
    if (i == first) return false;
    *out = minus ? -v : v;
    *at = i;
    return true;
}

// "SET[#INDEX][@X,Y][+LAYER...][:MOTION]", SET a folder under content/art/interface
// ("eb\ebg02a"). Empty when the shot reads, else what is wrong with it.
std::string parse_shot(const std::string& token, int number, Shot* shot) {
    std::string body = token;
    const size_t colon = body.find(':');
    const int cycle = number % 4; // in, right, out, left when the recipe names no motion
    shot->motion = MOTIONS[cycle == 0 ? 0 : cycle == 1 ? 2 : cycle == 2 ? 1 : 3];
    if (colon != std::string::npos) {
        shot->motion = body.substr(colon + 1);
        body.resize(colon);
        if (!known_motion(shot->motion))
            return "picture " + token + ": motion '" + shot->motion +
                   "' (in, out, right, left, up, down or still)";
    }
    for (size_t from = 0; from <= body.size();) {
        size_t plus = body.find('+', from);
        if (plus == std::string::npos) plus = body.size();
        const std::string layer_text = body.substr(from, plus - from);
        ArtLayer layer;
        size_t end = layer_text.find_first_of("#@");
        layer.set = layer_text.substr(0, end);
        std::replace(layer.set.begin(), layer.set.end(), '\\', '/');
        bool ok =
            !layer.set.empty() && layer.set.find("..") == std::string::npos && layer.set[0] != '/';
        size_t at = end == std::string::npos ? layer_text.size() : end;
        if (ok && at < layer_text.size() && layer_text[at] == '#') {
            ++at;
            ok = read_number(layer_text, &at, &layer.index) && layer.index >= 0;
        }
        if (ok && at < layer_text.size() && layer_text[at] == '@') {
            ++at;
            ok = read_number(layer_text, &at, &layer.x) && at < layer_text.size() &&
                 layer_text[at++] == ',' && read_number(layer_text, &at, &layer.y);
        }
        if (!ok || at != layer_text.size())
            return "picture " + token + " wants SET[#INDEX][@X,Y][+...][:MOTION]";
        shot->layers.push_back(layer);
        from = plus + 1;
    }
    return "";
}

// The source of a layer: the picture's file in its set's manifest (the INDEX-th picture
// line), an SVG or a PNG. The manifest and the file go to *sources. Empty when found.
std::string find_layer_source(const std::string& art_dir, ArtLayer* layer,
                              std::vector<std::string>* sources) {
    const fs::path set_dir = fs::path(art_dir) / "interface" / layer->set;
    const fs::path manifest = set_dir / "manifest.txt";
    std::ifstream in(manifest);
    if (!in) return "art set " + layer->set + " has no manifest.txt";
    std::string line;
    int index = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string file;
        if (!(words >> file) || file[0] == '#') continue;
        if (index++ != layer->index) continue;
        const fs::path picture = set_dir / file;
        std::error_code ec;
        if (file == "-" || (picture.extension() != ".svg" && picture.extension() != ".png") ||
            !fs::is_regular_file(picture, ec))
            return "art set " + layer->set + ": picture " + std::to_string(layer->index) +
                   " is no SVG or PNG file";
        layer->source = picture.string();
        sources->push_back(manifest.string());
        sources->push_back(layer->source);
        return "";
    }
    return "art set " + layer->set + " has no picture " + std::to_string(layer->index);
}

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> bgra;
};

bool read_file_bytes(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The pictures drawn at ART_SCALE, as straight-alpha BGRA: rsvg-convert draws an SVG as a
// PNG at that scale, then one ffmpeg run turns every PNG into raw pixels (scaling those
// that were PNGs already). A PNG's header gives its size.
bool render_art(const std::vector<std::string>& sources, const std::string& tmp,
                std::vector<Image>* out, std::string* err) {
    std::vector<std::string> a = ffmpeg_args();
    out->assign(sources.size(), Image());
    for (size_t i = 0; i < sources.size(); ++i) {
        const bool svg = fs::path(sources[i]).extension() == ".svg";
        const std::string png = svg ? tmp + "/art" + std::to_string(i) + ".png" : sources[i];
        std::string head;
        if (svg &&
            !run_program({"rsvg-convert", "-z", std::to_string(ART_SCALE), "-o", png, sources[i]},
                         {}, err))
            return false;
        if (!read_file_bytes(png, &head) || head.size() < 24 || head.compare(12, 4, "IHDR") != 0) {
            *err = sources[i] + (svg ? ": rsvg-convert wrote no PNG" : ": not a PNG file");
            return false;
        }
        auto be32 = [&](size_t at) {
            return int(uint8_t(head[at])) << 24 | int(uint8_t(head[at + 1])) << 16 |
                   int(uint8_t(head[at + 2])) << 8 | int(uint8_t(head[at + 3]));
        };
        Image& image = (*out)[i];
        image.w = be32(16);
        image.h = be32(20);
        if (image.w <= 0 || image.h <= 0 || image.w > 4096 || image.h > 4096) {
            *err = sources[i] + ": the picture is no size the movie can use";
            return false;
        }
        if (!svg) {
            image.w = std::max(1, static_cast<int>(std::lround(image.w * ART_SCALE)));
            image.h = std::max(1, static_cast<int>(std::lround(image.h * ART_SCALE)));
        }
        a.insert(a.end(), {"-i", png});
    }
    for (size_t i = 0; i < sources.size(); ++i)
        a.insert(a.end(),
                 {"-map", std::to_string(i) + ":v", "-s",
                  std::to_string((*out)[i].w) + "x" + std::to_string((*out)[i].h), "-f", "rawvideo",
                  "-pix_fmt", "bgra", tmp + "/art" + std::to_string(i) + ".bgra"});
    if (!sources.empty() && !run_program(a, {}, err)) return false;
    for (size_t i = 0; i < sources.size(); ++i) {
        std::string pixels;
        Image& image = (*out)[i];
        if (!read_file_bytes(tmp + "/art" + std::to_string(i) + ".bgra", &pixels) ||
            pixels.size() != size_t(image.w) * image.h * 4) {
            *err = sources[i] + ": the picture does not decode";
            return false;
        }
        image.bgra.assign(pixels.begin(), pixels.end());
    }
    return true;
}

// A shot's layers (their pictures in `art` by source) on one ART_W x ART_H canvas, opaque.
void compose_shot(const Shot& shot, const std::map<std::string, const Image*>& art, Image* canvas) {
    canvas->w = ART_W;
    canvas->h = ART_H;
    canvas->bgra.assign(size_t(ART_W) * ART_H * 4, 0);
    for (size_t i = 3; i < canvas->bgra.size(); i += 4)
        canvas->bgra[i] = 255;
    for (const ArtLayer& layer : shot.layers) {
        const Image& picture = *art.at(layer.source);
        const int ox = static_cast<int>(std::lround(layer.x * ART_SCALE));
        const int oy = static_cast<int>(std::lround(layer.y * ART_SCALE));
        for (int y = std::max(0, -oy); y < picture.h && y + oy < ART_H; ++y)
            for (int x = std::max(0, -ox); x < picture.w && x + ox < ART_W; ++x) {
                const uint8_t* s = picture.bgra.data() + (size_t(y) * picture.w + x) * 4;
                uint8_t* d = canvas->bgra.data() + (size_t(y + oy) * ART_W + x + ox) * 4;
                for (int c = 0; c < 3; ++c)
                    d[c] = static_cast<uint8_t>((d[c] * (255 - s[3]) + s[c] * s[3] + 127) / 255);
            }
    }
}

// Where the view of a shot is at progress u (0 to 1): its centre on the canvas and its
// zoom (1: the whole canvas).
struct View {
    double cx, cy, zoom;
};

View shot_view(const std::string& motion, double u) {
    const double w = ART_W, h = ART_H;
    auto pan = [](double from, double to, double v) { return from + (to - from) * v; };
    if (motion == "in") return {w / 2, h / 2, pan(1.0, 1.22, u)};
    if (motion == "out") return {w / 2, h / 2, pan(1.22, 1.0, u)};
    if (motion == "still") return {w / 2, h / 2, pan(1.0, 1.04, u)};
    const double z = 1.18, vw = w / z, vh = h / z;
    if (motion == "right") return {pan(vw / 2, w - vw / 2, u), h / 2, z};
    if (motion == "left") return {pan(w - vw / 2, vw / 2, u), h / 2, z};
    if (motion == "up") return {w / 2, pan(h - vh / 2, vh / 2, u), z};
    return {w / 2, pan(vh / 2, h - vh / 2, u), z}; // down
}

// The view of a canvas as one movie frame, sampled between its pixels. The weights are
// in 256ths, so each frame costs integer sums only.
void draw_view(const Image& canvas, const View& v, std::vector<uint8_t>* f) {
    const double vw = ART_W / v.zoom, vh = ART_H / v.zoom;
    const double x0 = std::clamp(v.cx - vw / 2, 0.0, ART_W - vw);
    const double y0 = std::clamp(v.cy - vh / 2, 0.0, ART_H - vh);
    // Where each column and row samples: the pixel to its left (above) and the weight of
    // the next one.
    auto samples = [](double from, double step, int n, int size, std::vector<int>* at,
                      std::vector<int>* weight) {
        for (int i = 0; i < n; ++i) {
            const double s = std::clamp(from + (i + 0.5) * step - 0.5, 0.0, size - 1.0);
            const int first = std::min(static_cast<int>(s), size - 2);
            at->push_back(first);
            weight->push_back(static_cast<int>(std::lround((s - first) * 256)));
        }
    };
    std::vector<int> xs, wxs, ys, wys;
    samples(x0, vw / MOVIE_W, MOVIE_W, ART_W, &xs, &wxs);
    samples(y0, vh / MOVIE_H, MOVIE_H, ART_H, &ys, &wys);
    for (int y = 0; y < MOVIE_H; ++y) {
        const uint8_t* row = canvas.bgra.data() + size_t(ys[y]) * ART_W * 4;
        const uint8_t* below = row + size_t(ART_W) * 4;
        const int wy = wys[y];
        uint8_t* o = f->data() + size_t(y) * MOVIE_W * 4;
        for (int x = 0; x < MOVIE_W; ++x, o += 4) {
            const uint8_t* p = row + size_t(xs[x]) * 4;
            const uint8_t* q = below + size_t(xs[x]) * 4;
            const int wx = wxs[x];
            for (int c = 0; c < 3; ++c) {
                const int top = p[c] * (256 - wx) + p[c + 4] * wx;
                const int bottom = q[c] * (256 - wx) + q[c + 4] * wx;
                o[c] = static_cast<uint8_t>((top * (256 - wy) + bottom * wy + 32768) >> 16);
            }
            o[3] = 255;
        }
    }
}

// The frame at time t of a movie of `shots` (their canvases) lasting `seconds`: each shot
// holds an equal part, moving through it and the cross-fades on either side; the movie
// comes from black and goes back to it.
void pictures_frame(double t, double seconds, const std::vector<Shot>& shots,
                    const std::vector<Image>& canvases, std::vector<uint8_t>* f,
                    std::vector<uint8_t>* next) {
    const int n = static_cast<int>(shots.size());
    const double part = seconds / n, cross = std::min(1.2, part * 0.4);
    auto progress = [&](int k) {
        return std::clamp((t - (k * part - cross / 2)) / (part + cross), 0.0, 1.0);
    };
    const int k = std::clamp(static_cast<int>(t / part), 0, n - 1);
    const double in_part = t - k * part;
    int other = -1;
    double mix = 0; // how much of `other` shows over shot k
    if (k > 0 && in_part < cross / 2) {
        other = k - 1;
        mix = 0.5 - in_part / cross;
    } else if (k < n - 1 && in_part > part - cross / 2) {
        other = k + 1;
        mix = (in_part - (part - cross / 2)) / cross;
    }
    const int share = static_cast<int>(std::lround(mix * mix * (3 - 2 * mix) * 256)); // eased
    draw_view(canvases[k], shot_view(shots[k].motion, progress(k)), f);
    if (other >= 0 && share > 0) {
        draw_view(canvases[other], shot_view(shots[other].motion, progress(other)), next);
        for (size_t i = 0; i < f->size(); ++i)
            (*f)[i] =
                static_cast<uint8_t>(((*f)[i] * (256 - share) + (*next)[i] * share + 128) >> 8);
    }
    const double fade = std::clamp(std::min(t / 0.6, (seconds - t) / 1.0), 0.0, 1.0);
    fade_frame(fade, f);
}

// ---------------------------------------------------------------------------------------
// Recipes

struct Recipe {
    int line = 0;
    std::string kind, output;
    std::vector<std::string> args;
    std::vector<Shot> shots; // a movie of pictures: its shots, their sources found
};

std::string host_of(const std::string& game_dir, const std::string& game_path) {
    std::string rel = game_path;
    std::replace(rel.begin(), rel.end(), '\\', '/');
    return (fs::path(game_dir) / rel).string();
}

std::string upper_extension(const std::string& path) {
    std::string e = path.size() >= 4 ? path.substr(path.size() - 4) : "";
    for (char& c : e)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e;
}

bool safe_output(const std::string& p) {
    if (p.empty() || p[0] == '\\' || p[0] == '/' || p.find("..") != std::string::npos) return false;
    return p.find(':') == std::string::npos;
}

bool up_to_date(const std::string& out, const std::vector<std::string>& sources) {
    std::error_code ec;
    auto t = fs::last_write_time(out, ec);
    if (ec) return false;
    for (const std::string& s : sources) {
        auto ts = fs::last_write_time(s, ec);
        if (ec || ts > t) return false;
    }
    return true;
}

// The music is rendered at 22.05 kHz and encoded at 96 kbit/s with LAME's quickest search:
// the pieces are soft synthesised tones with little above 10 kHz, the mixer resamples any
// rate, and 44.1 kHz or the slower searches cost most of the game folder's build for no
// difference one hears. The movies' short sound keeps 44.1 kHz at 128 kbit/s.
constexpr int MUSIC_RATE = 22050;
const std::vector<std::string> MUSIC_MP3 = {"-c:a", "libmp3lame",         "-b:a",
                                            "96k",  "-compression_level", "9"};
const std::vector<std::string> MOVIE_MP3 = {"-c:a", "libmp3lame",         "-b:a",
                                            "128k", "-compression_level", "9"};

// One job's scratch folder, removed when the job ends, so that jobs running at the same
// time never share a file.
struct Scratch {
    std::string dir;
    Scratch() {
        char tmpl[] = "/tmp/orvinel_sound_XXXXXX";
        if (mkdtemp(tmpl)) dir = tmpl;
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

// The wave goes to the encoder through a pipe: no file of a few megabytes a piece.
bool encode_tune(const RenderedTune& tune, const std::string& out, std::string* err) {
    const std::string wav = wav_bytes(tune.samples, tune.rate);
    std::vector<std::string> a = ffmpeg_args();
    a.insert(a.end(), {"-f", "wav", "-i", "pipe:0"});
    a.insert(a.end(), MUSIC_MP3.begin(), MUSIC_MP3.end());
    a.insert(a.end(), {"-f", "mp3", out});
    return run_program(
        a, [&](int fd) { return write_fd(fd, wav.data(), wav.size()); }, err);
}

// Two tunes encoded by one encoder run, which saves the encoder's start-up once a piece.
bool encode_tunes(const RenderedTune& first, const std::string& first_out,
                  const RenderedTune& second, const std::string& second_out, const std::string& tmp,
                  std::string* err) {
    const std::string wav1 = tmp + "/first.wav", wav2 = tmp + "/second.wav";
    if (!write_wav(wav1, first.samples, first.rate, err) ||
        !write_wav(wav2, second.samples, second.rate, err))
        return false;
    std::vector<std::string> a = ffmpeg_args();
    a.insert(a.end(), {"-i", wav1, "-i", wav2});
    for (const auto& [input, out] : {std::pair{"0:a", first_out}, std::pair{"1:a", second_out}}) {
        a.insert(a.end(), {"-map", input});
        a.insert(a.end(), MUSIC_MP3.begin(), MUSIC_MP3.end());
        a.insert(a.end(), {"-f", "mp3", out});
    }
    return run_program(a, {}, err);
}

// A wave made in the scratch folder goes to `out` as it is, or pre-parsed when `out` is a
// .WBV.
bool store_wave(const std::string& wav, const std::string& out, std::string* err) {
    if (upper_extension(out) != ".WBV") {
        std::error_code ec;
        fs::copy_file(wav, out, fs::copy_options::overwrite_existing, ec);
        if (ec) *err = "cannot write " + out + ": " + ec.message();
        return !ec;
    }
    std::ifstream in(wav, std::ios::binary);
    std::vector<uint8_t> riff((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> wbv;
    if (!in.eof() && !in) {
        *err = "cannot read " + wav;
        return false;
    }
    if (!riff_to_wbv(riff, &wbv, err)) return false;
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    if (!o.write(reinterpret_cast<const char*>(wbv.data()), std::streamsize(wbv.size())) ||
        !o.flush()) {
        *err = "cannot write " + out;
        return false;
    }
    return true;
}

bool make_sox(const Recipe& r, const std::string& out, const std::string& tmp, std::string* err) {
    const std::string wav = tmp + "/sound.wav";
    std::vector<std::string> a = {"sox", "-R", "-n", "-r", "22050", "-c", "1", "-b", "16", wav};
    a.insert(a.end(), r.args.begin(), r.args.end());
    return run_program(a, {}, err) && store_wave(wav, out, err);
}

bool make_voice(const Recipe& r, const std::string& out, const std::string& tmp, std::string* err) {
    std::string text;
    for (size_t i = 2; i < r.args.size(); ++i)
        text += (i > 2 ? " " : "") + r.args[i];
    const std::string raw = tmp + "/voice.wav", wav = tmp + "/sound.wav";
    return run_program({"espeak-ng", "-v", "en", "-s", r.args[0], "-p", r.args[1], "-w", raw, text},
                       {}, err) &&
           run_program(
               {"sox", "-R", raw, "-r", "22050", "-c", "1", "-b", "16", wav, "gain", "-n", "-3"},
               {}, err) &&
           store_wave(wav, out, err);
}

bool make_movie(const Recipe& r, const std::string& sound_dir, const std::string& out,
                const std::string& tmp, std::string* err) {
    const std::string kind = r.args[0];
    const double seconds = std::atof(r.args[1].c_str());
    RenderedTune tune;
    const bool have_tune = r.args.size() > 2 && r.args[2] != "-";
    if (have_tune && !render_tune_file(sound_dir + "/" + r.args[2], &tune, err)) return false;
    std::vector<std::string> sources; // each picture drawn once, however many shots show it
    for (const Shot& shot : r.shots)
        for (const ArtLayer& layer : shot.layers)
            if (std::find(sources.begin(), sources.end(), layer.source) == sources.end())
                sources.push_back(layer.source);
    std::vector<Image> art;
    if (!render_art(sources, tmp, &art, err)) return false;
    std::map<std::string, const Image*> art_of;
    for (size_t i = 0; i < sources.size(); ++i)
        art_of[sources[i]] = &art[i];
    std::vector<Image> canvases(r.shots.size());
    for (size_t i = 0; i < r.shots.size(); ++i)
        compose_shot(r.shots[i], art_of, &canvases[i]);
    const std::string wav = tmp + "/movie.wav";
    if (!write_wav(wav, movie_sound(kind, seconds, have_tune ? &tune : nullptr), RATE, err))
        return false;
    std::vector<std::string> a = ffmpeg_args();
    a.insert(a.end(), {"-f", "rawvideo", "-pix_fmt", "bgra", "-s",
                       std::to_string(MOVIE_W) + "x" + std::to_string(MOVIE_H), "-r",
                       std::to_string(MOVIE_FPS), "-i", "pipe:0", "-i", wav, "-c:v", "mpeg4",
                       "-q:v", "3", "-pix_fmt", "yuv420p",
                       // One encoder thread: the jobs run side by side already, and the
                       // encoder's slices follow its thread count, which would make the
                       // movie depend on the CPUs of the machine that built it.
                       "-threads", "1"});
    a.insert(a.end(), MOVIE_MP3.begin(), MOVIE_MP3.end());
    a.insert(a.end(), {"-shortest", "-f", "avi", out});
    const int frames = static_cast<int>(seconds * MOVIE_FPS);
    return run_program(
        a,
        [&](int fd) {
            std::vector<uint8_t> f(static_cast<size_t>(MOVIE_W) * MOVIE_H * 4), next(f.size());
            const std::vector<Segment> flake = snowflake_shape();
            const std::vector<uint8_t> ground = night_ground();
            for (int i = 0; i < frames; ++i) {
                double t = double(i) / MOVIE_FPS;
                if (kind == "logo")
                    logo_frame(t, seconds, flake, &f);
                else if (kind == "pictures")
                    pictures_frame(t, seconds, r.shots, canvases, &f, &next);
                else
                    snowfall_frame(t, seconds, ground, &f);
                if (!write_fd(fd, f.data(), f.size())) return false;
            }
            return true;
        },
        err);
}

// The recipe's arguments, checked before anything is built. Empty when they are fine.
std::string recipe_problem(const Recipe& r) {
    if (r.kind == "sox") return "";
    if (r.kind == "voice") return r.args.size() < 3 ? "voice wants SPEED PITCH TEXT" : "";
    if (r.kind == "tune") {
        const bool bad =
            r.args.empty() || r.args.size() > 2 || (r.args.size() == 2 && r.args[1] != "noloop");
        return bad ? "tune wants a tune file [noloop]" : "";
    }
    if (r.kind == "movie") {
        const double seconds = r.args.size() >= 2 ? std::atof(r.args[1].c_str()) : 0;
        if (!r.args.empty() && r.args[0] == "pictures") {
            if (r.args.size() < 4 || !(seconds > 0) || seconds > 120)
                return "movie wants pictures SECONDS TUNE|- PICTURE...";
            if (seconds / double(r.args.size() - 3) < 1.0)
                return "movie of pictures: each picture wants a second at least";
            return "";
        }
        const bool bad = r.args.size() < 2 || r.args.size() > 3 ||
                         (r.args[0] != "logo" && r.args[0] != "snowfall") || !(seconds > 0) ||
                         seconds > 120;
        return bad ? "movie wants logo|snowfall SECONDS [TUNE] or pictures SECONDS TUNE|- "
                     "PICTURE..."
                   : "";
    }
    return "unknown recipe '" + r.kind + "' (sox, voice, tune or movie)";
}

// Seconds of music in a tune file, for ordering the jobs; 0 when it does not read.
double tune_seconds(const std::string& path) {
    Tune tune;
    std::string ignored;
    if (!parse_tune(path, &tune, &ignored)) return 0;
    return tune.voices[0].cursor * 60.0 / tune.tempo;
}

int usable_cpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return 1;
}

} // namespace

int render_tune_file(const std::string& path, RenderedTune* out, std::string* error, bool no_loop,
                     int rate) {
    if (rate < 8000 || rate > 192000) {
        *error = path + ": cannot render at " + std::to_string(rate) + " Hz";
        return 0;
    }
    Tune tune;
    if (!parse_tune(path, &tune, error)) return 0;
    Mix m;
    mix(tune, rate, &m);
    finish(std::move(m), tune.loop && !no_loop, out);
    return 1;
}

int render_tune_versions(const std::string& path, RenderedTune* looping, RenderedTune* no_loop,
                         std::string* error, int rate) {
    if (rate < 8000 || rate > 192000) {
        *error = path + ": cannot render at " + std::to_string(rate) + " Hz";
        return 0;
    }
    Tune tune;
    if (!parse_tune(path, &tune, error)) return 0;
    Mix m;
    mix(tune, rate, &m);
    if (tune.loop) {
        finish(m, true, looping);
        finish(std::move(m), false, no_loop);
    } else {
        finish(std::move(m), false, no_loop);
        *looping = *no_loop;
    }
    return 1;
}

int plan_sound_jobs(const std::string& content_dir, const std::string& game_dir,
                    std::vector<SoundJob>* jobs, std::string* error) {
    const std::string sound_dir = (fs::path(content_dir) / "sound").string();
    const std::string art_dir = (fs::path(content_dir) / "art").string();
    const std::string recipes_path = (fs::path(sound_dir) / "sounds.txt").string();
    std::ifstream in(recipes_path);
    if (!in) {
        *error = recipes_path + ": cannot read";
        return 0;
    }
    std::vector<Recipe> recipes;
    std::map<std::string, int> made_by; // output, case folded -> its line
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        Recipe r;
        r.line = number;
        if (!(words >> r.kind) || r.kind[0] == '#') continue;
        std::string w;
        if (!(words >> r.output) || !safe_output(r.output)) {
            *error =
                recipes_path + ":" + std::to_string(number) + ": an output game path is needed";
            return 0;
        }
        while (words >> w)
            r.args.push_back(w);
        // Jobs run side by side, so two lines making one file would write it at once; the
        // game finds its files whatever their case, so "se\A.WAV" and "se\a.wav" are one.
        std::string key = r.output;
        for (char& c : key)
            c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (auto [it, fresh] = made_by.emplace(key, number); !fresh) {
            *error = recipes_path + ":" + std::to_string(number) + ": " + r.output +
                     " is made by line " + std::to_string(it->second) + " already";
            return 0;
        }
        std::string problem = recipe_problem(r);
        if (problem.empty() && r.kind == "movie" && r.args[0] == "pictures")
            for (size_t i = 3; i < r.args.size() && problem.empty(); ++i) {
                Shot shot;
                problem = parse_shot(r.args[i], int(i - 3), &shot);
                r.shots.push_back(shot);
            }
        if (!problem.empty()) {
            *error = recipes_path + ":" + std::to_string(number) + ": " + problem;
            return 0;
        }
        recipes.push_back(r);
    }

    std::vector<SoundJob> planned;
    // A tune's looping and no-loop versions differ only after the notes are mixed, so when
    // both are to be made they are one job with one render.
    struct Open {
        size_t job;
        std::string out, where;
        bool no_loop;
    };
    std::map<std::string, Open> tune_job; // tune file -> its job with one version so far
    for (const Recipe& r : recipes) {
        const std::string where = recipes_path + ":" + std::to_string(r.line) + ": ";
        const bool effect = r.kind == "sox" || r.kind == "voice";
        const std::string stored = effect ? built_sound_path(r.output) : r.output;
        const std::string out = host_of(game_dir, stored);
        std::vector<std::string> sources = {recipes_path};
        if (r.kind == "tune") sources.push_back((fs::path(sound_dir) / r.args[0]).string());
        if (r.kind == "movie" && r.args.size() > 2 && r.args[2] != "-")
            sources.push_back((fs::path(sound_dir) / r.args[2]).string());
        Recipe found = r; // a movie's pictures with their sources
        for (Shot& shot : found.shots)
            for (ArtLayer& layer : shot.layers) {
                const std::string problem = find_layer_source(art_dir, &layer, &sources);
                if (!problem.empty()) {
                    *error = where + problem;
                    return 0;
                }
            }
        if (up_to_date(out, sources)) continue;

        SoundJob job;
        job.line = r.line;
        job.outputs = {stored};
        if (r.kind == "tune") {
            const std::string tune_path = sources[1];
            const bool no_loop = r.args.size() == 2;
            auto pair = tune_job.find(tune_path);
            if (pair != tune_job.end()) {
                const Open first = pair->second;
                tune_job.erase(pair);
                SoundJob& both = planned[first.job];
                both.outputs.push_back(r.output);
                both.cost += tune_seconds(tune_path);
                const std::string first_out = first.out, first_where = first.where;
                const bool first_no_loop = first.no_loop;
                both.run = [tune_path, first_out, first_where, first_no_loop, out,
                            no_loop](std::string* error) {
                    Scratch tmp;
                    RenderedTune looping, ringing;
                    std::string err;
                    if (tmp.dir.empty()) {
                        *error = first_where + "cannot make a temporary folder";
                        return 0;
                    }
                    if (!render_tune_versions(tune_path, &looping, &ringing, &err, MUSIC_RATE) ||
                        !encode_tunes(first_no_loop ? ringing : looping, first_out,
                                      no_loop ? ringing : looping, out, tmp.dir, &err)) {
                        *error = first_where + err;
                        return 0;
                    }
                    return 1;
                };
                continue;
            }
            tune_job[tune_path] = Open{planned.size(), out, where, no_loop};
            job.cost = 2 * tune_seconds(tune_path);
            job.run = [tune_path, out, where, no_loop](std::string* error) {
                RenderedTune tune;
                std::string err;
                if (!render_tune_file(tune_path, &tune, &err, no_loop, MUSIC_RATE) ||
                    !encode_tune(tune, out, &err)) {
                    *error = where + err;
                    return 0;
                }
                return 1;
            };
        } else {
            job.cost = r.kind == "movie" ? 2 * std::atof(r.args[1].c_str()) : 0.2;
            job.run = [r = std::move(found), sound_dir, out, where](std::string* error) {
                Scratch tmp;
                std::string err;
                bool done = false;
                if (tmp.dir.empty())
                    err = "cannot make a temporary folder";
                else if (r.kind == "sox")
                    done = make_sox(r, out, tmp.dir, &err);
                else if (r.kind == "voice")
                    done = make_voice(r, out, tmp.dir, &err);
                else
                    done = make_movie(r, sound_dir, out, tmp.dir, &err);
                if (!done) *error = where + err;
                return done ? 1 : 0;
            };
        }
        planned.push_back(std::move(job));
    }
    // Every job makes its outputs' folders first, and no half-made file stays behind to
    // look up to date.
    for (SoundJob& job : planned) {
        std::vector<std::string> outs;
        for (const std::string& o : job.outputs)
            outs.push_back(host_of(game_dir, o));
        job.run = [outs, run = std::move(job.run)](std::string* error) {
            std::error_code ec;
            for (const std::string& o : outs)
                fs::create_directories(fs::path(o).parent_path(), ec);
            if (run(error)) return 1;
            for (const std::string& o : outs)
                fs::remove(o, ec);
            return 0;
        };
    }
    // The longest first, so that the short ones fill the workers around them at the end.
    std::stable_sort(planned.begin(), planned.end(),
                     [](const SoundJob& a, const SoundJob& b) { return a.cost > b.cost; });
    for (SoundJob& job : planned)
        jobs->push_back(std::move(job));
    return 1;
}

int riff_to_wbv(const std::vector<uint8_t>& riff, std::vector<uint8_t>* wbv, std::string* why) {
    if (riff.size() > 0xFFFFFFF0u) {
        *why = "file too large";
        return 0;
    }
    WaveData wave;
    if (!parse_riff_wave(riff.data(), static_cast<uint32_t>(riff.size()), &wave)) {
        *why = "not a RIFF WAVE file with \"fmt \" and \"data\" chunks inside its size";
        return 0;
    }
    const WaveFormat& f = wave.format;
    if (f.format_tag != WAVE_FORMAT_PCM || (f.bits_per_sample != 8 && f.bits_per_sample != 16) ||
        f.channels < 1 || f.channels > 8) {
        *why = "format " + std::to_string(f.format_tag) + ", " + std::to_string(f.bits_per_sample) +
               " bits, " + std::to_string(f.channels) +
               " channels: the game plays 8- and 16-bit PCM with 1 to 8 channels";
        free_wave(&wave);
        return 0;
    }
    wbv->assign(wbv_size(wave), 0);
    const uint32_t n = write_wbv(wave, wbv->data(), static_cast<uint32_t>(wbv->size()));
    free_wave(&wave);
    if (n == 0) {
        *why = "too large for a .WBV";
        return 0;
    }
    wbv->resize(n);
    return 1;
}

std::string built_sound_path(const std::string& game_path) {
    if (upper_extension(game_path) != ".WAV") return game_path;
    return game_path.substr(0, game_path.size() - 4) + ".WBV";
}

int build_sounds(const std::string& content_dir, const std::string& game_dir, std::string* error,
                 int workers) {
    std::vector<SoundJob> jobs;
    if (!plan_sound_jobs(content_dir, game_dir, &jobs, error)) return 0;
    if (workers <= 0) workers = usable_cpus();
    workers = std::max(1, std::min<int>(workers, static_cast<int>(jobs.size())));

    // Threads rather than processes: a job is a render in memory and a program or two.
    // After a failure no new job starts; the one of the earliest recipe line is reported.
    std::mutex lock;
    size_t next = 0;
    int failed_line = 0;
    std::string failure;
    auto work = [&] {
        for (;;) {
            size_t mine;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (next >= jobs.size() || failed_line) return;
                mine = next++;
            }
            std::string err;
            const int ok = jobs[mine].run(&err);
            std::lock_guard<std::mutex> hold(lock);
            if (ok) {
                for (const std::string& o : jobs[mine].outputs)
                    std::printf("sound: %s\n", o.c_str());
                std::fflush(stdout);
            } else if (!failed_line || jobs[mine].line < failed_line) {
                failed_line = jobs[mine].line;
                failure = err;
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
    if (failed_line) {
        *error = failure;
        return 0;
    }
    return 1;
}
