// The names this program writes on a memory stick, and nothing else: what a journal may name and
// what a sweep may remove. A stick is outside input (anyone can hand one over), so a journal or a
// leftover is trusted only when it names one of these, as a relative path without "." or "..".
#pragma once

#include <filesystem>
#include <string>

namespace stickfs {

namespace fs = std::filesystem;

// A path relative to the stick's top folder whose every part is a plain name: not empty, not
// absolute, no "." or ".." part, no control character, no backslash.
bool plain_relative(const std::string& text);

// What a change may replace (case ignored, as FAT finds names): a data file (msg01.txt to
// msg12.txt, msg_cd.txt, dayplate.ini, glyphs.fnt, each also with ".bak") in a folder named
// dayplate; the module; a plugin list (vsh.txt, plugins.txt, game.txt, pops.txt, each also with
// ".dayplate.bak"). relative must be plain_relative.
bool own_file(const fs::path& relative);
// The data folder, named dayplate, that install moves in whole.
bool own_folder(const fs::path& relative);
// A file name of own_file or own_folder, or the journal's: what a temporary may be named after.
bool own_name(const std::string& filename);

} // namespace stickfs
