// How a statement ended: normally, with an error (recorded), or leaving
// through exit, break or continue. Shared by the tree walker and the byte
// code, which stores it as a number.
#pragma once

enum class EStatus { Normal, Error, Exit, Break, Continue };
