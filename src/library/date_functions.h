// The date value of games: days since 30 December 1899 at 00:00, the time
// of day as the fraction (subtracted for days before that date), on the
// proleptic Gregorian calendar.
#pragma once

#include <cstdint>

struct RDateParts {
  int64_t year = 1899, month = 12, day = 30;
  int64_t hour = 0, minute = 0, second = 0, millisecond = 0;
  int64_t dayOffset = 0;  // days since 30 December 1899
  int64_t timeOfDayMs = 0;
};

// Splits a value at whole milliseconds (a value a fraction of a
// millisecond before midnight is the next day at 00:00).
RDateParts SplitDate(double value);
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day);  // since 30 Dec 1899
bool IsLeapYear(int64_t year);
int64_t DaysInMonth(int64_t year, int64_t month);
// Adds the time of day to a day, or subtracts it before 30 December 1899.
double CombineDate(int64_t dayOffset, double timeFraction);
// 1 Sunday .. 7 Saturday.
int64_t WeekDay(int64_t dayOffset);
// The ISO 8601 week number.
int64_t IsoWeek(double value);
// The local date and time now, at millisecond resolution.
double CurrentDateTime();
