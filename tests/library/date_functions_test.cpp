/*
 * Checks the script-facing date, clipboard and sleep functions, and the registration of the
 * library's function tables. Tests call functions by script name: Real and Str give the result as
 * a number or a text, while CallLib also exposes the error text. A date is a double that counts
 * days from 1899-12-30, with the time of day as its fraction, so most expected values can be
 * worked out by hand. The sleep test puts its own hook into shared state and has to take it out
 * again before it ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/date_functions.h"
#include "library/library_functions.h"
#include "platform/clipboard.h"
#include "script/function_lookup.h"
#include "script/script_init.h"
#include "testing/library_call.h"

namespace {

// Expected dates are built by the library's own constructors, so later tests rest on the fixed
// numbers checked in CreatingAndValidating.
double Date(double y, double m, double d) { return Real("date_create_date", {y, m, d}); }
double DateTime(double y, double mo, double d, double h, double mi, double s) {
  return Real("date_create_datetime", {y, mo, d, h, mi, s});
}

TEST(DateFunctions, CreatingAndValidating) {
  struct RCase { const char* fn; std::vector<RValue> args; double want; };
  // Before day 0 the fraction still grows with the time of day but counts away from zero:
  // 1899-12-29 06:00 is -1 - 0.25 = -1.25, not -0.75. An impossible date such as 2009-02-29, or a
  // year past 9999, gives 0, the same number as 1899-12-30. Hour 24 is accepted only as exactly
  // 24:00:00.
  const RCase cases[] = {
      {"date_create_date", {1899.0, 12.0, 30.0}, 0},
      {"date_create_datetime", {1899.0, 12.0, 29.0, 6.0, 0.0, 0.0}, -1.25},
      {"date_create_datetime", {1899.0, 12.0, 31.0, 18.0, 0.0, 0.0}, 1.75},
      {"date_create_date", {2009.0, 2.0, 29.0}, 0},
      {"date_create_date", {2000.0, 1.0, 1.0}, 36526},
      {"date_create_date", {1.0, 1.0, 1.0}, -693593},
      {"date_create_date", {9999.0, 12.0, 31.0}, 2958465},
      {"date_create_date", {10000.0, 1.0, 1.0}, 0},
      {"date_create_time", {12.0, 0.0, 0.0}, 0.5},
      {"date_create_time", {24.0, 0.0, 0.0}, 1},
      {"date_create_time", {-1.0, 0.0, 0.0}, 0},  // 65535 hours
      {"date_valid_date", {2008.0, 2.0, 29.0}, 1},
      {"date_valid_date", {1900.0, 2.0, 29.0}, 0},
      {"date_valid_date", {2000.0, 2.0, 29.0}, 1},
      {"date_valid_date", {2000.0, 13.0, 1.0}, 0},
      {"date_valid_time", {24.0, 0.0, 0.0}, 1},
      {"date_valid_time", {24.0, 0.0, 1.0}, 0},
      {"date_valid_time", {23.0, 60.0, 0.0}, 0},
      {"date_valid_time", {23.0, 59.0, 59.0}, 1},
      {"date_valid_datetime", {2008.0, 2.0, 29.0, 23.0, 59.0, 60.0}, 0},
  };
  // EXPECT_DOUBLE_EQ allows a few units in the last place, as fractions of a day are seldom exact
  // in binary.
  for (const RCase& c : cases) EXPECT_DOUBLE_EQ(Real(c.fn, c.args), c.want) << c.fn << " " << c.args[0].real;
}

TEST(DateFunctions, PartsAndWeeks) {
  struct RCase { const char* fn; double date; double want; };
  const double jan1st2010 = Date(2010, 1, 1);
  const double dec29th2008 = Date(2008, 12, 29);
  // Lies 0.4 ms before midnight, so rounding to whole milliseconds must carry through all the
  // parts: 1 March 00:00:00, not 28 February 23:59:59.
  const double almostMidnight = Date(2009, 3, 1) - 0.4 / 86400000.0;
  const double before1899 = DateTime(1899, 12, 29, 6, 30, 15);
  // Weeks start on Monday and belong to the year that holds their Thursday: Friday 2010-01-01 is
  // still in week 53 of 2009, and Monday 2008-12-29 is already in week 1 of 2009. Weekdays run
  // from Sunday = 1 to Saturday = 7. The of-year values count from 0 at the start of 1 January, so
  // 2 January 03:00 is hour 24 + 3 = 27, yet day_of_year counts from 1.
  const RCase cases[] = {
      {"date_get_week", jan1st2010, 53}, {"date_get_week", dec29th2008, 1},
      {"date_get_week", Date(2009, 12, 31), 53}, {"date_get_week", Date(2008, 1, 1), 1},
      {"date_get_week", Date(2005, 1, 2), 53}, {"date_get_week", Date(2007, 12, 31), 1},
      {"date_get_week", Date(2009, 6, 15), 25},
      {"date_get_weekday", 0, 7}, {"date_get_weekday", jan1st2010, 6}, {"date_get_weekday", -1.25, 6},
      {"date_get_year", almostMidnight, 2009}, {"date_get_month", almostMidnight, 3},
      {"date_get_day", almostMidnight, 1}, {"date_get_hour", almostMidnight, 0},
      {"date_get_second", almostMidnight, 0},
      {"date_get_day", before1899, 29}, {"date_get_hour", before1899, 6}, {"date_get_minute", before1899, 30},
      {"date_get_second", before1899, 15},
      {"date_get_day_of_year", Date(2008, 12, 31), 366},
      {"date_get_hour_of_year", DateTime(2009, 1, 2, 3, 0, 0), 27},
      {"date_get_minute_of_year", DateTime(2009, 1, 2, 3, 4, 0), 27 * 60 + 4},
      {"date_get_second_of_year", DateTime(2009, 1, 1, 0, 1, 5), 65},
      {"date_days_in_month", Date(2008, 2, 10), 29}, {"date_days_in_month", Date(2009, 4, 10), 30},
      {"date_days_in_year", Date(2100, 1, 1), 365}, {"date_leap_year", Date(2000, 6, 1), 1},
      {"date_leap_year", Date(1900, 6, 1), 0},
      {"date_date_of", -1.25, -1}, {"date_time_of", -1.25, -0.25}, {"date_date_of", 10.9, 10},
  };
  for (const RCase& c : cases) EXPECT_DOUBLE_EQ(Real(c.fn, {c.date}), c.want) << c.fn << " " << c.date;
  // Dates far past any calendar are taken at a bound (some 270 million
  // years out) that their milliseconds still fit in.
  EXPECT_EQ(Real("date_get_year", {1e12}), Real("date_get_year", {1e11}));
  // 1e11 days are 8.64e18 ms, just under the signed 64-bit limit of about 9.22e18; 1e12 days would
  // overflow it.
  EXPECT_GT(Real("date_get_year", {1e12}), 2.7e8);
  EXPECT_EQ(Real("date_get_second", {-1e300}), Real("date_get_second", {-1e11}));
  EXPECT_LT(Real("date_get_year", {-1e300}), -2.7e8);
}

TEST(DateFunctions, IncrementsSpansAndComparisons) {
  const double jan31 = DateTime(2009, 1, 31, 13, 45, 0);
  // A day the target month lacks becomes that month's last day, and the time of day is kept: 31
  // January plus one month is 28 February, still at 13:45.
  EXPECT_DOUBLE_EQ(Real("date_inc_month", {jan31, 1.0}), DateTime(2009, 2, 28, 13, 45, 0));
  EXPECT_DOUBLE_EQ(Real("date_inc_month", {jan31, -2.0}), DateTime(2008, 11, 30, 13, 45, 0));
  EXPECT_DOUBLE_EQ(Real("date_inc_year", {Date(2008, 2, 29), 1.0}), Date(2009, 2, 28));
  // Stepping from a negative date to a positive one must turn the fraction round: 06:00 is -0.25
  // before day 0 and +0.25 after it.
  EXPECT_DOUBLE_EQ(Real("date_inc_month", {-1.25, 1.0}), DateTime(1900, 1, 29, 6, 0, 0));
  // The result would fall in year 10000, which is reported as an error.
  EXPECT_NE(CallLib("date_inc_year", {Date(9999, 1, 1), 1.0}).error, "");
  EXPECT_DOUBLE_EQ(Real("date_inc_week", {10.0, 2.0}), 24);
  EXPECT_DOUBLE_EQ(Real("date_inc_day", {10.0, -3.0}), 7);
  EXPECT_DOUBLE_EQ(Real("date_inc_hour", {10.0, 6.0}), 10.25);
  EXPECT_DOUBLE_EQ(Real("date_inc_minute", {0.0, 720.0}), 0.5);
  EXPECT_DOUBLE_EQ(Real("date_inc_second", {0.0, 43200.0}), 0.5);

  // Spans have no sign, so the order of the two dates does not matter.
  EXPECT_EQ(Real("date_day_span", {5.0, 2.0}), 3);
  EXPECT_EQ(Real("date_day_span", {2.0, 5.0}), 3);
  // Years and months are average lengths here, not calendar steps: 365.25 days, and a twelfth of
  // that, 30.4375.
  EXPECT_EQ(Real("date_year_span", {0.0, 365.25}), 1);
  EXPECT_EQ(Real("date_month_span", {30.4375, 0.0}), 1);
  EXPECT_EQ(Real("date_hour_span", {1.0, 1.5}), 12);
  EXPECT_EQ(Real("date_second_span", {0.0, 0.5}), 43200);

  // Times less than a millisecond apart count as equal: a gap of 0.5 ms compares as 0, one of 1.5
  // ms as -1.
  const double halfMs = 0.5 / 86400000.0;
  EXPECT_EQ(Real("date_compare_datetime", {1.0, 1.0 + halfMs}), 0);
  EXPECT_EQ(Real("date_compare_datetime", {1.0, 1.0 + 3 * halfMs}), -1);
  EXPECT_EQ(Real("date_compare_date", {10.9, 10.1}), 0);
  EXPECT_EQ(Real("date_compare_date", {11.1, 10.9}), 1);
  // Only the fractions are compared, 0.25 against 0.5; the day numbers 3 and 10 play no part.
  EXPECT_EQ(Real("date_compare_time", {3.25, 10.5}), -1);
  EXPECT_EQ(Real("date_compare_time", {3.25, 10.25}), 0);
}

TEST(DateFunctions, TextsAndNow) {
  EXPECT_EQ(Str("date_datetime_string", {DateTime(2009, 3, 7, 8, 5, 9)}), "2009-03-07 08:05:09");
  // A time of exactly midnight is left out of the text.
  EXPECT_EQ(Str("date_datetime_string", {Date(2009, 3, 7)}), "2009-03-07");
  EXPECT_EQ(Str("date_date_string", {-1.25}), "1899-12-29");
  EXPECT_EQ(Str("date_time_string", {-1.25}), "06:00:00");
  double now = Real("date_current_datetime");
  double today = Real("date_current_date");
  EXPECT_LE(today, now);
  EXPECT_GT(today + 1, now);
  EXPECT_EQ(Real("date_is_today", {now}), 1);
  // The next midnight already belongs to tomorrow.
  EXPECT_EQ(Real("date_is_today", {today + 1}), 0);
  double t = Real("date_current_time");
  EXPECT_GE(t, 0);
  EXPECT_LT(t, 1);
}

TEST(SystemFunctions, ClipboardInMemory) {
  // With no clipboard installed, text set by a script must still be kept and read back.
  SetClipboard(nullptr);
  EXPECT_EQ(Real("clipboard_has_text"), 0);
  EXPECT_EQ(Str("clipboard_get_text"), "");
  CallLib("clipboard_set_text", {"copied"});
  EXPECT_EQ(Real("clipboard_has_text"), 1);
  EXPECT_EQ(Str("clipboard_get_text"), "copied");
  SetClipboard(nullptr);
  EXPECT_EQ(CallLib("set_program_priority", {5.0}).error, "");
}

// sleep keeps the window's messages flowing while it waits; a zero or
// negative time does not wait at all.
TEST(SystemFunctions, SleepKeepsMessagesFlowing) {
  int idles = 0;
  SetWaitIdle([&] { ++idles; });
  CallLib("sleep", {-5.0});
  CallLib("sleep", {0.0});
  EXPECT_EQ(idles, 0);
  CallLib("sleep", {25.0});
  // A 25 ms sleep has to be cut into slices with the hook run between them; one long wait would
  // give fewer than two calls.
  EXPECT_GE(idles, 2);
  // The hook holds a reference to the local idles, so it must be gone before this function
  // returns.
  SetWaitIdle(nullptr);
}

}  // namespace

namespace {

// Start-up registers every library function under its own name and count;
// a name some other unit took first would be found with another count.
TEST(LibraryRegistry, EveryFunctionIsRegistered) {
  InitCodeLayer();
  RegisterLibraryFunctions();
  for (auto table : {DataStructureFunctions(), FileFunctions(), IniFunctions(), RegistryFunctions(),
                     ProgramFunctions(), DateFunctions(), SystemFunctions()})
    for (const RFunctionEntry& e : table) {
      // A missing name gives a negative id; ASSERT stops here so that the lookups below never get
      // one.
      int32_t id = FindFunction(e.name);
      ASSERT_GE(id, 0) << e.name;
      // Also catches a name taken by another function that happens to have the same argument
      // count.
      EXPECT_EQ(BuiltinFunctionHandler(id), e.handler) << e.name;
      EXPECT_EQ(FunctionArgumentCount(id), e.argc) << e.name;
    }
}

}  // namespace
