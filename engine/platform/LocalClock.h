// The local calendar date and wall-clock time, and the seconds between two such readings.
#pragma once

#include <cstdint>
#include <optional>

namespace fl {

// A local date and time as the player's clock shows it: month 1..12, day 1..31, hour 0..23.
struct LocalDateTime {
    int year = 2000;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;

    bool operator==(const LocalDateTime&) const = default;
};

class LocalClock {
  public:
    // The current local date and time, or the fixed reading while one is set.
    static LocalDateTime Now();

    // Freezes Now() at `reading` (headless runs that must repeat exactly, tests of the day change);
    // std::nullopt follows the system clock again.
    static void SetFixed(std::optional<LocalDateTime> reading);

    // Wall-clock seconds from `from` to `to` (negative when `to` is earlier), counted on the calendar
    // itself so that daylight-saving shifts do not count. Out-of-range parts carry over (month 13 is
    // January of the next year, day 32 of January is 1 February).
    static std::int64_t SecondsBetween(const LocalDateTime& from, const LocalDateTime& to);

    // Seconds since 1970-01-01 UTC of a local reading, by the system's time zone rules (a reading
    // that falls in a clock change's repeated hour takes its first occurrence's offset as the C
    // library chooses). Unlike local parts, these seconds never step back at a clock change.
    static std::int64_t UtcSeconds(const LocalDateTime& local);
    // The current time in seconds since 1970-01-01 UTC (the fixed reading's, while one is set).
    static std::int64_t NowUtcSeconds();
};

}  // namespace fl
