// The strict UTF-8 <-> Big5 converter of the content tool (see big5_text.h): the platform's
// strict conversion for the text, with the game's reserved codes placed around it and the
// line structure of text files.
#include "tools/gamedata/big5_text.h"

#include <string>

#include "platform/platform.h"

namespace {

constexpr unsigned RESERVED_FIRST = 0xC6A1;
constexpr unsigned RESERVED_LAST = 0xC8FE;
constexpr unsigned PRIVATE_FIRST = 0xF6B1; // U+F6B1 ... U+F848: the 408 reserved codes
constexpr unsigned PRIVATE_LAST = 0xF848;

bool big5_trail(unsigned t) {
    return (t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE);
}

// Position of a trail byte among the 157 of a lead byte.
unsigned trail_rank(unsigned t) {
    return t <= 0x7E ? t - 0x40 : t - 0xA1 + 63;
}

bool reserved_code(unsigned code) {
    return code >= RESERVED_FIRST && code <= RESERVED_LAST && big5_trail(code & 0xFF);
}

// Index 0 ... 407 of a reserved code, in code order.
unsigned reserved_index(unsigned code) {
    const unsigned first = (RESERVED_FIRST >> 8) * 157 + trail_rank(RESERVED_FIRST & 0xFF);
    return (code >> 8) * 157 + trail_rank(code & 0xFF) - first;
}

unsigned reserved_code_at(unsigned index) {
    const unsigned first = (RESERVED_FIRST >> 8) * 157 + trail_rank(RESERVED_FIRST & 0xFF);
    const unsigned n = first + index;
    const unsigned rank = n % 157;
    return (n / 157) << 8 | (rank < 63 ? 0x40 + rank : 0xA1 + rank - 63);
}

void put_utf8(unsigned cp, std::string* out) {
    if (cp < 0x80) {
        out->push_back(char(cp));
    } else if (cp < 0x800) {
        out->push_back(char(0xC0 | cp >> 6));
        out->push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(char(0xE0 | cp >> 12));
        out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Decodes the UTF-8 sequence at s[i]; 0 when it is not well-formed (overlong forms,
// surrogates and values past U+10FFFF included).
int utf8_sequence(const std::string& s, size_t i, unsigned* cp) {
    const unsigned char c = (unsigned char)s[i];
    int len = c < 0x80             ? 1
              : (c & 0xE0) == 0xC0 ? 2
              : (c & 0xF0) == 0xE0 ? 3
              : (c & 0xF8) == 0xF0 ? 4
                                   : 0;
    if (!len || i + len > s.size()) return 0;
    unsigned v = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len; ++k) {
        const unsigned char t = (unsigned char)s[i + k];
        if ((t & 0xC0) != 0x80) return 0;
        v = v << 6 | (t & 0x3F);
    }
    static const unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (v < least[len] || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
    *cp = v;
    return len;
}

int fail(ConvertProblem* p, int column, const std::string& message) {
    if (p) {
        p->line = 1;
        p->column = column;
        p->message = message;
    }
    return 0;
}

// Converts one run of ordinary text (no reserved code in it) through the platform's strict
// converter; a failure is placed after the `before` characters that precede the run.
using StrictConvert = int (*)(const std::string&, std::string*, plat::EncodingProblem*);
int convert_run(StrictConvert convert, const std::string& run, int before, std::string* out,
                ConvertProblem* problem) {
    if (run.empty()) return 1;
    std::string piece;
    plat::EncodingProblem p;
    if (!convert(run, &piece, &p)) return fail(problem, before + p.column, p.message);
    out->append(piece);
    return 1;
}

} // namespace

int utf8_to_big5(const std::string& utf8, std::string* big5, ConvertProblem* problem) {
    big5->clear();
    // Runs of ordinary characters go to the platform's converter; the private-use
    // characters of the reserved codes are placed between them here.
    size_t run_from = 0;
    int chars = 0, run_chars = 0;
    for (size_t i = 0; i < utf8.size();) {
        unsigned cp = 0;
        int len = utf8_sequence(utf8, i, &cp);
        if (!len) len = 1; // the converter names the bad byte when it meets it
        ++chars;
        if (len == 3 && cp >= PRIVATE_FIRST && cp <= PRIVATE_LAST) {
            if (!convert_run(plat::utf8_to_big5_strict, utf8.substr(run_from, i - run_from),
                             run_chars, big5, problem))
                return 0;
            const unsigned code = reserved_code_at(cp - PRIVATE_FIRST);
            big5->push_back(char(code >> 8));
            big5->push_back(char(code & 0xFF));
            run_from = i + 3;
            run_chars = chars;
        }
        i += size_t(len);
    }
    return convert_run(plat::utf8_to_big5_strict, utf8.substr(run_from), run_chars, big5, problem);
}

int big5_to_utf8(const std::string& big5, std::string* utf8, ConvertProblem* problem) {
    utf8->clear();
    size_t run_from = 0;
    int chars = 0, run_chars = 0;
    for (size_t i = 0; i < big5.size();) {
        const unsigned char c = (unsigned char)big5[i];
        size_t len = 1;
        if (c >= 0x81 && c <= 0xFE && i + 1 < big5.size() && big5_trail((unsigned char)big5[i + 1]))
            len = 2;
        ++chars;
        const unsigned code = len == 2 ? c << 8 | (unsigned char)big5[i + 1] : 0;
        if (len == 2 && reserved_code(code)) {
            if (!convert_run(plat::big5_to_utf8_strict, big5.substr(run_from, i - run_from),
                             run_chars, utf8, problem))
                return 0;
            put_utf8(PRIVATE_FIRST + reserved_index(code), utf8);
            run_from = i + 2;
            run_chars = chars;
        }
        i += len;
    }
    return convert_run(plat::big5_to_utf8_strict, big5.substr(run_from), run_chars, utf8, problem);
}

namespace {

using LineConverter = int (*)(const std::string&, std::string*, ConvertProblem*);

int convert_lines(const std::string& in, const char* line_end, LineConverter convert,
                  std::string* out, ConvertProblem* problem) {
    out->clear();
    size_t pos = 0;
    if (in.compare(0, 3, "\xEF\xBB\xBF") == 0 && convert == utf8_to_big5) pos = 3;
    int line = 0;
    std::string piece;
    while (pos < in.size()) {
        ++line;
        size_t lf = in.find('\n', pos);
        if (lf == std::string::npos) lf = in.size();
        size_t end = lf;
        if (end > pos && in[end - 1] == '\r') --end;
        const std::string text = in.substr(pos, end - pos);
        ConvertProblem p;
        if (text.find('\r') != std::string::npos) {
            p.column = 0;
            p.message = "a CR that ends no line";
            if (problem) *problem = p, problem->line = line;
            return 0;
        }
        if (!convert(text, &piece, &p)) {
            if (problem) *problem = p, problem->line = line;
            return 0;
        }
        out->append(piece);
        out->append(line_end);
        pos = lf + 1;
    }
    return 1;
}

} // namespace

int utf8_file_to_big5(const std::string& utf8, std::string* big5, ConvertProblem* problem) {
    return convert_lines(utf8, "\r\n", utf8_to_big5, big5, problem);
}

int big5_file_to_utf8(const std::string& big5, std::string* utf8, ConvertProblem* problem) {
    return convert_lines(big5, "\n", big5_to_utf8, utf8, problem);
}

std::string describe_problem(const std::string& path, const ConvertProblem& problem) {
    // Appended piece by piece: GCC 12 warns (wrongly) about "literal" + temporary here.
    std::string s = path;
    s.append(":").append(std::to_string(problem.line));
    if (problem.column > 0) s.append(":").append(std::to_string(problem.column));
    return s.append(": ").append(problem.message);
}
