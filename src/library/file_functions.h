// Files for games: numbered binary and text files, the default text file,
// file and folder management, searches and file name parts. Game paths go
// through the path layer, so "data\Level1.TXT" finds "data/level1.txt".
#pragma once

#include <string>

// Flushes and closes every file the game left open (binary, text and the
// default text file) and ends a running search; the shell calls it when the
// game ends so that nothing the game wrote is lost.
void CloseAllFiles();

// Text forms of reals in text files.
std::string FormatTextReal(double x);

// The parts of a file name; "\" and ":" delimit.
std::string FilenameName(const std::string& f);
std::string FilenamePath(const std::string& f);
std::string FilenameDir(const std::string& f);
std::string FilenameDrive(const std::string& f);
std::string FilenameExt(const std::string& f);
std::string FilenameChangeExt(const std::string& f, const std::string& ext);

