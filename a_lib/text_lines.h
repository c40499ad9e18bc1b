// Cutting text into lines, one byte at a time: the rule of FileHandle::ReadLine, kept here
// on its own so that whatever reads a script from bytes in memory (the content tool's
// checker and table generator) cuts it exactly as the game reads it from a file.
//
// A line ends at CR or LF, which is not stored. Terminators at the start of a line are
// skipped up to and including the first CR (so the LF left from the last line's CR LF goes),
// and a terminator right after that CR ends an empty line. So CR LF text keeps its empty
// lines, LF-only and CR-only text lose them. A line longer than max comes in pieces of max
// bytes.
#pragma once

struct TextLineCut {
    char* buffer; // holds max + 1 bytes
    int max;
    int stored = 0;
    bool seen_cr = false;

    TextLineCut(char* out, int limit) : buffer(out), max(limit) {}

    // Takes one byte; true when the line is complete (the byte was its terminator or filled
    // the buffer).
    bool take(int c) {
        if (c == '\r' || c == '\n') {
            if (stored == 0 && !seen_cr) {
                if (c == '\r') seen_cr = true;
                return false;
            }
            return true;
        }
        buffer[stored++] = static_cast<char>(c);
        return stored == max;
    }
    void finish() { buffer[stored] = 0; }
};

// The longest run of the first n bytes of text (at most its NUL) that ends on a character
// boundary: n, or n - 1 when byte n - 1 leads a two-byte Big5 character. Rows, log pieces
// and cut fields all end here, so a character is never split.
inline int whole_characters(const char* text, int n) {
    int i = 0;
    while (i < n && text[i]) {
        const int w = static_cast<unsigned char>(text[i]) >= 0x81 && text[i + 1] ? 2 : 1;
        if (i + w > n) return i;
        i += w;
    }
    return i < n ? i : n;
}

