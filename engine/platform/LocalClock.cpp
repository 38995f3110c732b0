// Local time from the C library, plus plain calendar arithmetic for elapsed times.
#include "engine/platform/LocalClock.h"

#include <ctime>

namespace fl {
namespace {

std::optional<LocalDateTime> fixedReading;

// Days from 1970-01-01 to the given proleptic Gregorian date (H. Hinnant's days_from_civil); the
// month is first normalised into 1..12 by carrying whole years.
std::int64_t DaysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
    std::int64_t monthIndex = month - 1;
    std::int64_t carry = monthIndex / 12;
    if (monthIndex % 12 < 0) --carry;  // floor division, so month 0 is December of the year before
    year += carry;
    const std::int64_t m = monthIndex - carry * 12 + 1;
    year -= m <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfEra = year - era * 400;
    const std::int64_t dayOfYear = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t CalendarSeconds(const LocalDateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + std::int64_t{t.hour} * 3600 +
           std::int64_t{t.minute} * 60 + t.second;
}

}  // namespace

LocalDateTime LocalClock::Now() {
    if (fixedReading) return *fixedReading;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

void LocalClock::SetFixed(std::optional<LocalDateTime> reading) {
    fixedReading = reading;
}

std::int64_t LocalClock::SecondsBetween(const LocalDateTime& from, const LocalDateTime& to) {
    return CalendarSeconds(to) - CalendarSeconds(from);
}

std::int64_t LocalClock::UtcSeconds(const LocalDateTime& local) {
    std::tm parts{};
    parts.tm_year = local.year - 1900;
    parts.tm_mon = local.month - 1;
    parts.tm_mday = local.day;
    parts.tm_hour = local.hour;
    parts.tm_min = local.minute;
    parts.tm_sec = local.second;
    parts.tm_isdst = -1;  // the zone's rules decide whether summer time applies
    return static_cast<std::int64_t>(std::mktime(&parts));
}

std::int64_t LocalClock::NowUtcSeconds() {
    if (fixedReading) return UtcSeconds(*fixedReading);
    return static_cast<std::int64_t>(std::time(nullptr));
}

}  // namespace fl
