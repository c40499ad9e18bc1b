// The strict UTF-8 <-> Big5 conversion of the content tool: `gamedata big5` / `utf8`, the
// game-folder build (scripts and data texts) and the content checker all go through it.
//
// The characters themselves go through the platform's strict converter
// (plat::utf8_to_big5_strict / big5_to_utf8_strict, iconv's standard "BIG5" table, not
// HKSCS), the one the table generator uses too. That converter refuses the codes
// 0xC6A1-0xC8FE, where the game keeps its own special characters; scripts need them (the
// special name), so here they come through both ways unchanged, written in UTF-8 as the
// private-use characters U+F6B1-U+F848 (the positions code page 950 gives that range, in
// the same order). Anything else that does not convert is an error, never a substitute.
#pragma once

#include <string>

// Where a conversion failed: 1-based line and column (columns count characters, a Big5
// double-byte character or a UTF-8 sequence being one) and what was wrong.
struct ConvertProblem {
    int line = 0;
    int column = 0;
    std::string message;
};

// One piece of UTF-8 text without line ends -> Big5. 1, or 0 with *problem filled (line 1).
int utf8_to_big5(const std::string& utf8, std::string* big5, ConvertProblem* problem);
// One piece of Big5 text -> UTF-8. 1, or 0 with *problem filled (line 1).
int big5_to_utf8(const std::string& big5, std::string* utf8, ConvertProblem* problem);

// A UTF-8 text file's bytes -> Big5 with CR LF after every line (the last one included).
// LF or CR LF line ends are accepted, a leading byte-order mark is dropped; NUL bytes and a
// CR that ends no line are refused.
int utf8_file_to_big5(const std::string& utf8, std::string* big5, ConvertProblem* problem);
// A Big5 text file's bytes (CR LF or LF line ends) -> UTF-8 with LF line ends.
int big5_file_to_utf8(const std::string& big5, std::string* utf8, ConvertProblem* problem);

// "PATH:LINE:COLUMN: message", the form every tool message about a text position takes.
std::string describe_problem(const std::string& path, const ConvertProblem& problem);
