// Opening a file the preview writes, checked as the files it reads are: only a regular file (or
// a name not yet taken) is written, so that a FIFO, a device or a folder given as an output is
// refused at once by name instead of leaving the program waiting in open for good.
#pragma once

#include <cstdio>
#include <string>

// "PATH: a FIFO, not a file: ..." when something other than a regular file stands at the path
// (a symbolic link is followed), empty when the path is free or holds a regular file.
std::string output_problem(const std::string& path);

// Opens the path for writing ("wb"), never waiting and never writing into anything but a regular
// file; nullptr with error set otherwise.
std::FILE* open_output(const std::string& path, std::string& error);
