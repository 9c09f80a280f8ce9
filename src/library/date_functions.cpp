/*
 * Implements the date_ script functions on dates held as a single real. SplitDate turns such a
 * value into a day count, calendar fields and a time of day; DaysFromCivil and CombineDate lead
 * back from fields to a value. Handlers that need calendar fields go through that pair, while
 * spans, comparisons and the steps from weeks down to seconds work on the real directly. The
 * creating and validating handlers share one set of range checks. No state is kept between calls,
 * and the table at the end ties script names to handlers.
 */
#include "library/date_functions.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "library/library_functions.h"

namespace {

constexpr int64_t kDayMs = 86400000;
// Days from 30 December 1899 to 1 January 1970.
constexpr int64_t kUnixEpochOffset = 25569;
// Values beyond this many days are far outside every valid date; they are
// clamped before splitting so that the millisecond count cannot overflow.
constexpr double kMaxDays = 1e11;  // (times 86,400,000 ms a day, below 2^63)

// Rounds toward negative infinity, where plain division rounds toward zero: FloorDiv(-1, 12) is
// -1, not 0. The calendar code relies on this to keep remainders non-negative for early years and
// for months counted backwards.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// A month outside 1..12 has 0 days, which also keeps the table index in range.
int64_t DaysInMonth(int64_t year, int64_t month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // The year is taken to start in March, so January and February belong to the year before and the
  // leap day falls at the very end.
  y -= m <= 2;
  int64_t era = FloorDiv(y, 400);
  int64_t yoe = y - era * 400;
  // Days before the month, counted from March: for January the month index is 10 and (153 * 10 +
  // 2) / 5 = 306, the length of March to December.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era is 400 years, or 146097 days; 719468 is the number of days from 1 March of year 0 to 1
  // January 1970.
  return era * 146097 + doe - 719468 + kUnixEpochOffset;
}

namespace {

// The inverse of DaysFromCivil, with the same March-based year and 400-year eras, so the constants
// of the two must stay in step. Day 0 gives doe 109511, yoe 299, doy 304 and mp 9, which is 30
// December 1899.
void CivilFromDays(int64_t days, int64_t& y, int64_t& m, int64_t& d) {
  int64_t z = days - kUnixEpochOffset + 719468;
  int64_t era = FloorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  // The corrections take out the leap days before dividing by 365; the last one keeps the final
  // day of an era in year 399 instead of starting a year 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2);
}

}  // namespace

RDateParts SplitDate(double value) {
  // NaN has to go before the clamp, which would let it through to an integer conversion that has
  // no defined result for it.
  if (std::isnan(value)) value = 0;
  value = std::clamp(value, -kMaxDays, kMaxDays);
  int64_t t = int64_t(std::nearbyint(value * double(kDayMs)));
  RDateParts p;
  // Division toward zero together with the absolute remainder matches the way CombineDate
  // subtracts the time for negative days: -1.25 becomes day -1 at 06:00, that is 29 December 1899,
  // not day -2 at 18:00.
  p.dayOffset = t / kDayMs;
  p.timeOfDayMs = (t < 0 ? -t : t) % kDayMs;
  CivilFromDays(p.dayOffset, p.year, p.month, p.day);
  p.hour = p.timeOfDayMs / 3600000;
  p.minute = p.timeOfDayMs / 60000 % 60;
  p.second = p.timeOfDayMs / 1000 % 60;
  p.millisecond = p.timeOfDayMs % 1000;
  return p;
}

double CombineDate(int64_t dayOffset, double timeFraction) {
  return dayOffset < 0 ? double(dayOffset) - timeFraction : double(dayOffset) + timeFraction;
}

// Day 0 is a Saturday: 693594 % 7 is 6, plus 1 gives 7. The second % 7 brings negative remainders
// back into 0..6.
int64_t WeekDay(int64_t dayOffset) { return ((dayOffset + 693594) % 7 + 7) % 7 + 1; }

namespace {

int64_t DayOfYear(const RDateParts& p) { return p.dayOffset - DaysFromCivil(p.year, 1, 1) + 1; }

// Weeks start on Monday, and week 1 is the one holding the year's first Thursday. If 1 January
// falls on Friday or later (j >= 5), its week still belongs to the year before.
int64_t WeekOf(int64_t year, int64_t dayOfYear) {
  int64_t j = (WeekDay(DaysFromCivil(year, 1, 1)) + 5) % 7 + 1;  // Monday 1 .. Sunday 7
  int64_t v = j >= 5 ? dayOfYear - (8 - j) : dayOfYear + j - 1;
  // Such days take the number of the previous year's last day, one level of recursion at most. 1
  // January 2021 is a Friday, so v is 1 - 3 = -2 and the call for day 366 of 2020 gives 53.
  if (v < 1) return WeekOf(year - 1, IsLeapYear(year - 1) ? 366 : 365);
  int64_t week = (v + 6) / 7;
  if (week >= 53) {
    // e is the weekday of 31 December: the same as 1 January's, or one later in a leap year. When
    // it is Monday to Wednesday, the last days already lie in week 1 of the next year.
    int64_t e = IsLeapYear(year) ? j % 7 + 1 : j;
    if (e <= 3) week = 1;
  }
  return week;
}

}  // namespace

int64_t IsoWeek(double value) {
  RDateParts p = SplitDate(value);
  return WeekOf(p.year, DayOfYear(p));
}

double CurrentDateTime() {
  struct timespec ts {};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  time_t secs = ts.tv_sec;
  struct tm local {};
  ::localtime_r(&secs, &local);
  int64_t day = DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  // A leap second is held at 59, so the time of day stays below a full day.
  int64_t ms = (local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59)) * 1000 + ts.tv_nsec / 1000000;
  return CombineDate(day, double(ms) / double(kDayMs));
}

namespace {

// Components are 16-bit unsigned values.
int64_t Component(const RValue& v) { return int64_t(uint16_t(uint64_t(RoundToInteger(v.real)))); }
int64_t Count(const RValue& v) { return RoundToInteger(v.real); }

bool ValidDate(int64_t y, int64_t m, int64_t d) {
  return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}
// Only upper limits are tested because Component cannot give a negative: -1 arrives as 65535 and
// fails. 24:00:00 is accepted as the end of the day, and TimeFraction makes it 1.
bool ValidTime(int64_t h, int64_t mi, int64_t s) {
  return (h < 24 && mi < 60 && s < 60) || (h == 24 && mi == 0 && s == 0);
}
double TimeFraction(int64_t h, int64_t mi, int64_t s) {
  return double(h * 3600000 + mi * 60000 + s * 1000) / double(kDayMs);
}

double Today() { return double(SplitDate(CurrentDateTime()).dayOffset); }

VQ_HANDLER(F_CurrentDatetime) { result.SetReal(CurrentDateTime()); }
VQ_HANDLER(F_CurrentDate) { result.SetReal(Today()); }
VQ_HANDLER(F_CurrentTime) {
  result.SetReal(double(SplitDate(CurrentDateTime()).timeOfDayMs) / double(kDayMs));
}

// Fields that fail the checks leave result as the caller passed it; the other two creating
// handlers do the same.
VQ_HANDLER(F_CreateDatetime) {
  int64_t y = Component(args[0]), m = Component(args[1]), d = Component(args[2]);
  int64_t h = Component(args[3]), mi = Component(args[4]), s = Component(args[5]);
  if (ValidDate(y, m, d) && ValidTime(h, mi, s)) result.SetReal(CombineDate(DaysFromCivil(y, m, d), TimeFraction(h, mi, s)));
}
VQ_HANDLER(F_CreateDate) {
  int64_t y = Component(args[0]), m = Component(args[1]), d = Component(args[2]);
  if (ValidDate(y, m, d)) result.SetReal(double(DaysFromCivil(y, m, d)));
}
VQ_HANDLER(F_CreateTime) {
  int64_t h = Component(args[0]), mi = Component(args[1]), s = Component(args[2]);
  if (ValidTime(h, mi, s)) result.SetReal(TimeFraction(h, mi, s));
}
VQ_HANDLER(F_ValidDatetime) {
  result.SetReal(ValidDate(Component(args[0]), Component(args[1]), Component(args[2])) &&
                         ValidTime(Component(args[3]), Component(args[4]), Component(args[5]))
                     ? 1 : 0);
}
VQ_HANDLER(F_ValidDate) { result.SetReal(ValidDate(Component(args[0]), Component(args[1]), Component(args[2])) ? 1 : 0); }
VQ_HANDLER(F_ValidTime) { result.SetReal(ValidTime(Component(args[0]), Component(args[1]), Component(args[2])) ? 1 : 0); }

// Whole months later (or earlier), the day clamped to the target month.
void IncMonths(const char* name, double date, int64_t months, RValue& result) {
  RDateParts p = SplitDate(date);
  // Months are counted from 0 here so that the floor division carries into the year: January minus
  // one month gives m0 = -1, hence the year before and month 12.
  int64_t m0 = p.month - 1 + months;
  int64_t year = p.year + FloorDiv(m0, 12);
  int64_t month = m0 - FloorDiv(m0, 12) * 12 + 1;
  if (year < 1 || year > 9999) {
    ReportFunctionError(name);
    return;
  }
  // 31 January plus one month becomes 28 or 29 February. The time of day is carried over at whole
  // milliseconds.
  int64_t day = std::min(p.day, DaysInMonth(year, month));
  result.SetReal(CombineDate(DaysFromCivil(year, month, day), double(p.timeOfDayMs) / double(kDayMs)));
}
VQ_HANDLER(F_IncYear) {
  int64_t n = Count(args[1]);
  // Checked before the multiplication, so that neither 12 * n nor the month sum can overflow.
  if (n > 100000 || n < -100000) return ReportFunctionError("date_inc_year");
  IncMonths("date_inc_year", args[0].real, 12 * n, result);
}
VQ_HANDLER(F_IncMonth) {
  int64_t n = Count(args[1]);
  if (n > 1200000 || n < -1200000) return ReportFunctionError("date_inc_month");
  IncMonths("date_inc_month", args[0].real, n, result);
}
// The steps from weeks to seconds have a fixed length, so they are plain arithmetic on the value,
// without the year limits of IncMonths.
VQ_HANDLER(F_IncWeek) { result.SetReal(args[0].real + 7.0 * double(Count(args[1]))); }
VQ_HANDLER(F_IncDay) { result.SetReal(args[0].real + double(Count(args[1]))); }
// Adds in whole hours and converts back: 1.5 plus 12 hours is (36 + 12) / 24 = 2.
VQ_HANDLER(F_IncHour) { result.SetReal((args[0].real * 24 + double(Count(args[1]))) / 24); }
VQ_HANDLER(F_IncMinute) { result.SetReal((args[0].real * 1440 + double(Count(args[1]))) / 1440); }
VQ_HANDLER(F_IncSecond) { result.SetReal((args[0].real * 86400 + double(Count(args[1]))) / 86400); }

// The expression is evaluated with the split date in scope as p, so that name must stay as it is.
#define DATE_PART(fn, expr)                 \
  VQ_HANDLER(fn) {                          \
    RDateParts p = SplitDate(args[0].real); \
    result.SetReal(double(expr));           \
  }
// Day of year counts from 1, but hour, minute and second of year count from 0: 2 January at 03:00
// is day 2 and hour 27.
DATE_PART(F_GetYear, p.year)
DATE_PART(F_GetMonth, p.month)
DATE_PART(F_GetDay, p.day)
DATE_PART(F_GetHour, p.hour)
DATE_PART(F_GetMinute, p.minute)
DATE_PART(F_GetSecond, p.second)
DATE_PART(F_GetWeekday, WeekDay(p.dayOffset))
DATE_PART(F_GetDayOfYear, DayOfYear(p))
DATE_PART(F_GetHourOfYear, (DayOfYear(p) - 1) * 24 + p.hour)
DATE_PART(F_GetMinuteOfYear, ((DayOfYear(p) - 1) * 24 + p.hour) * 60 + p.minute)
DATE_PART(F_GetSecondOfYear, (((DayOfYear(p) - 1) * 24 + p.hour) * 60 + p.minute) * 60 + p.second)
DATE_PART(F_DaysInMonth, DaysInMonth(p.year, p.month))
DATE_PART(F_DaysInYear, IsLeapYear(p.year) ? 366 : 365)
DATE_PART(F_LeapYear, IsLeapYear(p.year) ? 1 : 0)
VQ_HANDLER(F_GetWeek) { result.SetReal(double(IsoWeek(args[0].real))); }
// Adding 0.0 turns the negative zero that trunc gives for values such as -0.5 into plain 0.
VQ_HANDLER(F_DateOf) { result.SetReal(std::trunc(args[0].real) + 0.0); }
VQ_HANDLER(F_TimeOf) { result.SetReal(args[0].real - std::trunc(args[0].real)); }
VQ_HANDLER(F_IsToday) {
  // Read once, so both bounds refer to the same day even if midnight passes meanwhile.
  double today = Today();
  result.SetReal(args[0].real >= today && args[0].real < today + 1 ? 1 : 0);
}

// The absolute difference, so the order of the two dates does not matter. Spans keep their
// fraction.
double Span(RValue* args) { return std::fabs(args[0].real - args[1].real); }
VQ_HANDLER(F_YearSpan) { result.SetReal(Span(args) / 365.25); }
// An average month, 365.25 / 12 days, so 31 days count as slightly more than one month.
VQ_HANDLER(F_MonthSpan) { result.SetReal(Span(args) / 30.4375); }
VQ_HANDLER(F_WeekSpan) { result.SetReal(Span(args) / 7); }
VQ_HANDLER(F_DaySpan) { result.SetReal(Span(args)); }
VQ_HANDLER(F_HourSpan) { result.SetReal(Span(args) * 24); }
VQ_HANDLER(F_MinuteSpan) { result.SetReal(Span(args) * 1440); }
VQ_HANDLER(F_SecondSpan) { result.SetReal(Span(args) * 86400); }

// Values closer than this compare as equal, which absorbs the rounding of fractions of a day.
constexpr double kOneMs = 1.0 / double(kDayMs);
VQ_HANDLER(F_CompareDatetime) {
  double a = args[0].real, b = args[1].real;
  result.SetReal(std::fabs(a - b) < kOneMs ? 0 : a < b ? -1 : 1);
}
VQ_HANDLER(F_CompareDate) {
  double a = args[0].real, b = args[1].real;
  result.SetReal(std::trunc(a) == std::trunc(b) ? 0 : a < b ? -1 : 1);
}
VQ_HANDLER(F_CompareTime) {
  double fa = args[0].real - std::trunc(args[0].real), fb = args[1].real - std::trunc(args[1].real);
  result.SetReal(std::fabs(fa - fb) < kOneMs ? 0 : fa < fb ? -1 : 1);
}

// Fixed formats (no regional settings here): the short date as
// year-month-day and the long time as hours:minutes:seconds.
std::string DateText(const RDateParts& p) {
  // The format widths are minimums. SplitDate's clamp holds the year to nine digits, so even the
  // largest fits.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(p.year),
                static_cast<long long>(p.month), static_cast<long long>(p.day));
  return buf;
}
std::string TimeText(const RDateParts& p) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(p.hour),
                static_cast<long long>(p.minute), static_cast<long long>(p.second));
  return buf;
}
VQ_HANDLER(F_DatetimeString) {
  RDateParts p = SplitDate(args[0].real);
  // The time is left out only at exactly 0 ms; half a second past midnight still prints 00:00:00.
  result.SetString(p.timeOfDayMs == 0 ? DateText(p) : DateText(p) + " " + TimeText(p));
}
VQ_HANDLER(F_DateString) { result.SetString(DateText(SplitDate(args[0].real))); }
VQ_HANDLER(F_TimeString) { result.SetString(TimeText(SplitDate(args[0].real))); }

// The number is how many arguments the handler reads. Handlers index args without a check of their
// own, so change both together.
const RFunctionEntry kFunctions[] = {
    {"date_current_datetime", &F_CurrentDatetime, 0}, {"date_current_date", &F_CurrentDate, 0},
    {"date_current_time", &F_CurrentTime, 0},
    {"date_create_datetime", &F_CreateDatetime, 6}, {"date_create_date", &F_CreateDate, 3},
    {"date_create_time", &F_CreateTime, 3}, {"date_valid_datetime", &F_ValidDatetime, 6},
    {"date_valid_date", &F_ValidDate, 3}, {"date_valid_time", &F_ValidTime, 3},
    {"date_inc_year", &F_IncYear, 2}, {"date_inc_month", &F_IncMonth, 2}, {"date_inc_week", &F_IncWeek, 2},
    {"date_inc_day", &F_IncDay, 2}, {"date_inc_hour", &F_IncHour, 2}, {"date_inc_minute", &F_IncMinute, 2},
    {"date_inc_second", &F_IncSecond, 2},
    {"date_get_year", &F_GetYear, 1}, {"date_get_month", &F_GetMonth, 1}, {"date_get_week", &F_GetWeek, 1},
    {"date_get_day", &F_GetDay, 1}, {"date_get_hour", &F_GetHour, 1}, {"date_get_minute", &F_GetMinute, 1},
    {"date_get_second", &F_GetSecond, 1}, {"date_get_weekday", &F_GetWeekday, 1},
    {"date_get_day_of_year", &F_GetDayOfYear, 1}, {"date_get_hour_of_year", &F_GetHourOfYear, 1},
    {"date_get_minute_of_year", &F_GetMinuteOfYear, 1}, {"date_get_second_of_year", &F_GetSecondOfYear, 1},
    {"date_year_span", &F_YearSpan, 2}, {"date_month_span", &F_MonthSpan, 2}, {"date_week_span", &F_WeekSpan, 2},
    {"date_day_span", &F_DaySpan, 2}, {"date_hour_span", &F_HourSpan, 2}, {"date_minute_span", &F_MinuteSpan, 2},
    {"date_second_span", &F_SecondSpan, 2},
    {"date_compare_datetime", &F_CompareDatetime, 2}, {"date_compare_date", &F_CompareDate, 2},
    {"date_compare_time", &F_CompareTime, 2},
    {"date_date_of", &F_DateOf, 1}, {"date_time_of", &F_TimeOf, 1},
    {"date_datetime_string", &F_DatetimeString, 1}, {"date_date_string", &F_DateString, 1},
    {"date_time_string", &F_TimeString, 1},
    {"date_days_in_month", &F_DaysInMonth, 1}, {"date_days_in_year", &F_DaysInYear, 1},
    {"date_leap_year", &F_LeapYear, 1}, {"date_is_today", &F_IsToday, 1},
};

}  // namespace

std::span<const RFunctionEntry> DateFunctions() { return kFunctions; }
