// Big5 <-> UTF-8 at the program's edges, through iconv's standard BIG5 table.
//
// The codes 0xC6A1-0xC8FE belong to the game's own special characters (drawn from
// pictures, not from a font). Some Big5 tables give them meanings; here they stay
// unmapped both ways, so that no outside character can ever turn into one of them and
// none of them is shown as something it is not.
//
// Both the forgiving conversions (a "?" for what does not convert) and the strict ones
// (stop and say where) walk the text with the same one-character steps below, so the two
// can never disagree about what converts.
#include <iconv.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace plat {

namespace {

bool is_big5_trail(unsigned trail) {
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

// One descriptor per direction and thread: an iconv descriptor carries shift state and may
// not be used by two threads at once (the font builder converts on several).
struct Descriptors {
    iconv_t to_utf8 = iconv_open("UTF-8", "BIG5");
    iconv_t to_big5 = iconv_open("BIG5", "UTF-8");
    Descriptors() = default;
    Descriptors(const Descriptors&) = delete;
    Descriptors& operator=(const Descriptors&) = delete;
    ~Descriptors() {
        if (to_utf8 != reinterpret_cast<iconv_t>(-1)) iconv_close(to_utf8);
        if (to_big5 != reinterpret_cast<iconv_t>(-1)) iconv_close(to_big5);
    }
};

Descriptors& descriptors() {
    thread_local Descriptors d;
    return d;
}

// Converts one character's bytes; "" when iconv has no mapping.
std::string convert_one(iconv_t cd, const char* in, size_t len) {
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char out[16];
    char* src = const_cast<char*>(in);
    size_t src_left = len;
    char* dst = out;
    size_t dst_left = sizeof out;
    const size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
    if (r == static_cast<size_t>(-1) || src_left != 0) return "";
    // A lossy conversion ("?" substitutes counted in r) is no conversion.
    if (r != 0) return "";
    return std::string(out, sizeof out - dst_left);
}

// Length of the UTF-8 sequence starting with this byte, 0 when it cannot start one.
size_t utf8_length(unsigned char c) {
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return 2;
    if (c >= 0xE0 && c <= 0xEF) return 3;
    if (c >= 0xF0 && c <= 0xF4) return 4;
    return 0;
}

// Why one character did not convert.
enum Fault {
    FAULT_NONE,
    FAULT_NUL,         // strict forms only
    FAULT_NOT_UTF8,    // a byte that starts no whole UTF-8 sequence
    FAULT_NO_BIG5,     // a character the Big5 table does not hold
    FAULT_TO_RESERVED, // a character the table would put among the game's own codes
    FAULT_NO_LEAD,     // a byte that starts no Big5 character
    FAULT_RESERVED,    // one of the game's own codes
    FAULT_NOT_BIG5,    // a lead and trail byte that the table does not hold
};

// One step over the Big5 text at in[i]: appends the character's UTF-8 and returns FAULT_NONE,
// or returns the fault and leaves *out alone. *length is the bytes the step covers either way.
Fault big5_step(const std::string& in, size_t i, std::string* out, size_t* length) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    *length = 1;
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
        return FAULT_NONE;
    }
    if (c == 0x80 || c == 0xFF || i + 1 >= in.size() ||
        !is_big5_trail(static_cast<unsigned char>(in[i + 1]))) {
        // No lead byte, or a lead byte without a trail byte: what follows starts the next
        // character. (iconv would take 0x80 as a character of its own.)
        return FAULT_NO_LEAD;
    }
    *length = 2;
    const unsigned code = c << 8 | static_cast<unsigned char>(in[i + 1]);
    if (is_reserved_big5(code)) return FAULT_RESERVED;
    const std::string u = convert_one(descriptors().to_utf8, in.data() + i, 2);
    if (u.empty()) return FAULT_NOT_BIG5;
    out->append(u);
    return FAULT_NONE;
}

// One step over the UTF-8 text at in[i], as big5_step.
Fault utf8_step(const std::string& in, size_t i, std::string* out, size_t* length) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    *length = 1;
    if (c < 0x80) {
        out->push_back(static_cast<char>(c));
        return FAULT_NONE;
    }
    const size_t len = utf8_length(c);
    bool whole = len > 0 && i + len <= in.size();
    for (size_t k = 1; whole && k < len; ++k)
        whole = (static_cast<unsigned char>(in[i + k]) & 0xC0) == 0x80;
    if (!whole) return FAULT_NOT_UTF8;
    *length = len;
    const std::string b = convert_one(descriptors().to_big5, in.data() + i, len);
    if (b.size() != 2) return FAULT_NO_BIG5;
    const unsigned code = static_cast<unsigned char>(b[0]) << 8 | static_cast<unsigned char>(b[1]);
    if (is_reserved_big5(code)) return FAULT_TO_RESERVED;
    out->append(b);
    return FAULT_NONE;
}

using Step = Fault (*)(const std::string&, size_t, std::string*, size_t*);

std::string forgiving(const std::string& in, Step step, size_t reserve) {
    std::string out;
    out.reserve(reserve);
    for (size_t i = 0; i < in.size();) {
        size_t length = 1;
        if (step(in, i, &out, &length) != FAULT_NONE) out.push_back('?');
        i += length;
    }
    return out;
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string describe(Fault fault, const std::string& in, size_t at, size_t length) {
    const unsigned char c = static_cast<unsigned char>(in[at]);
    const std::string character = in.substr(at, length);
    const unsigned code = length == 2 ? c << 8 | static_cast<unsigned char>(in[at + 1]) : c;
    switch (fault) {
    case FAULT_NUL:
        return "a NUL byte";
    case FAULT_NOT_UTF8:
        return "the byte " + hex(c, 2) + " is not UTF-8";
    case FAULT_NO_BIG5:
        return "the character \"" + character + "\" has no Big5 code";
    case FAULT_TO_RESERVED:
        return "the character \"" + character + "\" maps to the reserved Big5 range C6A1-C8FE";
    case FAULT_NO_LEAD:
        return "the byte " + hex(c, 2) + " starts no Big5 character";
    case FAULT_RESERVED:
        return "the code " + hex(code, 4) + " is one of the game's own characters (C6A1-C8FE)";
    case FAULT_NOT_BIG5:
        return "the code " + hex(code, 4) + " is not in Big5";
    case FAULT_NONE:
        break;
    }
    return "";
}

int strict(const std::string& in, Step step, std::string* result, EncodingProblem* problem) {
    // Built aside, so that the input may be the very string the result goes to.
    std::string out;
    int column = 0;
    int ok = 1;
    for (size_t i = 0; i < in.size();) {
        ++column;
        size_t length = 1;
        const Fault fault = in[i] == '\0' ? FAULT_NUL : step(in, i, &out, &length);
        if (fault != FAULT_NONE) {
            if (problem) {
                problem->offset = i;
                problem->column = column;
                problem->message = describe(fault, in, i, length);
            }
            ok = 0;
            break;
        }
        i += length;
    }
    result->swap(out);
    return ok;
}

} // namespace

int is_reserved_big5(unsigned code) {
    return code >= 0xC6A1 && code <= 0xC8FE ? 1 : 0;
}

std::string big5_to_utf8(const std::string& big5) {
    return forgiving(big5, big5_step, big5.size() * 3 / 2);
}

std::string utf8_to_big5(const std::string& utf8) {
    return forgiving(utf8, utf8_step, utf8.size());
}

int utf8_to_big5_strict(const std::string& utf8, std::string* big5, EncodingProblem* problem) {
    return strict(utf8, utf8_step, big5, problem);
}

int big5_to_utf8_strict(const std::string& big5, std::string* utf8, EncodingProblem* problem) {
    return strict(big5, big5_step, utf8, problem);
}

} // namespace plat
