// The reference for game authors, written from the runner's own registries
// (vantorq --reference DIR): every built-in function with its argument
// count, every built-in variable with its scope, type and access, every
// built-in constant with its value, and the event types and numbers, as
// Markdown pages by subject with an index. docs/reference/ holds the pages
// of the current runner; a test keeps them equal to what this writes.
#pragma once

#include <map>
#include <string>

class CInstance;

// The pages by file name. `self` is the instance of a started empty game:
// reading each variable there tells an instance's from a global one and
// gives its type.
std::map<std::string, std::string> ReferencePages(CInstance* self);

// Writes the pages into `dir` (created when missing); returns the exit
// status: 0, or 1 with a message on standard error.
int WriteReferencePages(const std::string& dir, CInstance* self);
