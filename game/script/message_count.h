// The message count of every chapter: how many MES lines the scripts hold per title, the
// measure the read marks of a chapter are set against.
#pragma once

// Fills message_counts (content tables) from the scripts of the script-name table,
// "MACRO\\big5\\%s.CPP" through the file layer, in table order: a script's MES lines
// before its first END count for the title of the last TITLE_SET that names a title, which
// carries over from one script to the next. A missing script counts nothing. Run once
// after the system data has been loaded.
void count_messages();
