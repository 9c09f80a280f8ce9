// What the functions of values, numbers, strings and code give back and the errors they report.
#include "app/function_notes.h"

namespace {

// Each row fills name, returns and errors by position, so the order of the three strings matters.
// The rows are in byte order of the names ('2' before '_', '_' before letters), which helps in
// finding one by eye; the lookup hashes names and does not need it. Where an error lets the call
// go on, the second string also tells the value then given: sqrt reports its message and gives 0.
// The array rows hold two messages in one string: the adjacent literals join at compile time, and
// the \n keeps them apart. A comma between them would make a fourth field, which does not compile.
constexpr RFunctionNote kNotes[] = {
    {"abs", "real: the absolute value", ""},
    {"arccos", "real: the angle in radians; 0 after the error (outside -1 to 1)", "Error in function arccos()."},
    {"arcsin", "real: the angle in radians; 0 after the error (outside -1 to 1)", "Error in function arcsin()."},
    {"arctan", "real: the angle in radians", "Error in function arctan()."},
    {"arctan2", "real: the angle of (x, y) in radians, 0 for (0, 0)", "Error in function arctan2()."},
    {"ceil", "real: the smallest whole number not below the value", ""},
    {"choose", "one of the arguments, at random, as it is (0 with none)", ""},
    {"chr", "string: the one character with that code (modulo 256)", ""},
    {"cos", "real", ""},
    {"degtorad", "real: the angle in radians", ""},
    {"exp", "real: e to the power of the value; 0 after the error", "Error in function exp()."},
    {"floor", "real: the largest whole number not above the value", ""},
    {"frac", "real: the part after the decimal point", ""},
    {"irandom", "real: a random whole number from 0 to the value", ""},
    {"irandom_range", "real: a random whole number between the two values, both included", ""},
    {"is_real", "true when the value is a real", ""},
    {"is_string", "true when the value is a string", ""},
    {"ln", "real; 0 after the error (not above 0)", "Error in function ln()."},
    {"load_info", "true when the file was read as the game information", ""},
    {"log10", "real; 0 after the error (not above 0)", "Error in function log10()."},
    {"log2", "real; 0 after the error (not above 0)", "Error in function log2()."},
    {"logn", "real: the logarithm of x to base n; 0 after the error", "Error in function logn()."},
    {"max", "the largest argument, real or string (compared as the first argument's kind; 0 with none)", ""},
    {"max3", "the largest of the three, real or string (compared as the first one's kind)", ""},
    {"mean", "real: the average of the arguments (0 with none)", ""},
    {"median", "real: the middle argument, the lower one of the two middles for an even count (0 with none)", ""},
    {"min", "the smallest argument, real or string (compared as the first argument's kind; 0 with none)", ""},
    {"min3", "the smallest of the three, real or string (compared as the first one's kind)", ""},
    {"ord", "real: the code of the string's first character (0 for \"\")", ""},
    {"power", "real; 0 after the error", "Error in function power()."},
    {"radtodeg", "real: the angle in degrees", ""},
    {"random", "real: a random number from 0 up to (not including) the value", ""},
    {"random_get_seed", "real: the seed of the random numbers", ""},
    {"random_range", "real: a random number from the first value up to the second", ""},
    {"random_set_seed", "nothing (0)", ""},
    {"randomize", "nothing (0)", ""},
    {"real", "real: the value of the number in the string; 0 after the error", "Error in function real()."},
    {"round", "real: the nearest whole number", ""},
    {"sign", "real: -1, 0 or 1", ""},
    {"sin", "real", ""},
    {"sqr", "real: the value squared", ""},
    {"sqrt", "real: the square root; 0 after the error", "Cannot apply sqrt to negative number."},
    {"string", "string: the value as text", ""},
    {"string_char_at", "string: the character at the position (1 is the first; \"\" past the end)", ""},
    {"string_copy", "string: the part from the position, of that length", ""},
    {"string_count", "real: how often the substring occurs, without overlap", ""},
    {"string_delete", "string: the string without that part", ""},
    {"string_digits", "string: the digits of the string", ""},
    {"string_format", "string: the number with that total width and decimals; 0 after the error", "Error in function string_format()."},
    {"string_insert", "string: the string with the substring inserted at the position", ""},
    {"string_length", "real: the number of characters", ""},
    {"string_letters", "string: the letters of the string", ""},
    {"string_lettersdigits", "string: the letters and digits of the string", ""},
    {"string_lower", "string: in lower case", ""},
    {"string_pos", "real: the position of the substring (1 is the first), 0 when not found", ""},
    {"string_repeat", "string: the string that many times; 0 after the error", "Error in function string_repeat()."},
    {"string_replace", "string: with the first occurrence replaced", ""},
    {"string_replace_all", "string: with every occurrence replaced; 0 after the error", "Error in function string_replace_all()."},
    {"string_upper", "string: in upper case", ""},
    {"tan", "real", ""},
    {"variable_global_array2_get", "the element's value, real or string (0 when not set)", "Array index >= 32000\n"
       "Negative array index"},
    {"variable_global_array2_set", "nothing (0)", "Array index >= 32000\n"
       "Negative array index"},
    {"variable_global_array_get", "the element's value, real or string (0 when not set)", "Array index >= 32000\n"
       "Negative array index"},
    {"variable_global_array_set", "nothing (0)", "Array index >= 32000\n"
       "Negative array index"},
    {"variable_global_exists", "true when the global variable exists", ""},
    {"variable_global_get", "the variable's value, real or string (0 when not set)", ""},
    {"variable_global_set", "nothing (0)", ""},
    {"variable_local_array2_get", "the element's value, real or string (0 when not set)", "Array index >= 32000\n"
       "Negative array index"},
    {"variable_local_array2_set", "nothing (0)", "Array index >= 32000\n"
       "Negative array index"},
    {"variable_local_array_get", "the element's value, real or string (0 when not set)", "Array index >= 32000\n"
       "Negative array index"},
    {"variable_local_array_set", "nothing (0)", "Array index >= 32000\n"
       "Negative array index"},
    {"variable_local_exists", "true when the instance has the variable", ""},
    {"variable_local_get", "the variable's value, real or string (0 when not set)", ""},
    {"variable_local_set", "nothing (0)", ""},
};

}  // namespace

// The array turns into a span that takes its length from the array itself, so an added row is
// counted without a change here. The span does not own the rows; it refers to a constant table
// that lives as long as the program, which is what lets FindFunctionNote keep pointers to single
// rows. kNotes sits in an unnamed namespace, so another subject's source can use the same name for
// its own table without a clash.
std::span<const RFunctionNote> CodeFunctionNotes() { return kNotes; }
