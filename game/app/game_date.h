// A small date: a time value in seconds and microseconds, the same time in UTC, and both broken down into
// calendar fields. The first launch uses it for the reward date and the day keys.
#pragma once

#include <cstdint>
#include <ctime>
#include <memory>

class GameDate {
  public:
    // A date at the epoch (no time set yet) / at the present moment of the system clock.
    static std::shared_ptr<GameDate> create();
    static std::shared_ptr<GameDate> createWithCurrentTime();

    int getMicroseconds() const { return microseconds_; }
    int getSeconds() const { return local_.tm_sec; }
    int getMinutes() const { return local_.tm_min; }
    int getHours() const { return local_.tm_hour; }
    // Day of the month, 1 to 31.
    int getDay() const { return local_.tm_mday; }
    // Day of the week, 0 Sunday to 6 Saturday.
    int getWeek() const { return local_.tm_wday; }
    // 0 to 11.
    int getMonth() const { return local_.tm_mon; }
    // The full year, e.g. 2024.
    int getYear() const { return local_.tm_year + 1900; }
    // Seconds since the epoch with the microseconds as a fraction.
    double getTime() const { return double(seconds_) + microseconds_ / 1000000.0; }
    int64_t getEpochSeconds() const { return seconds_; }
    int64_t getUtcSeconds() const { return utcSeconds_; }
    const std::tm& localFields() const { return local_; }
    const std::tm& utcFields() const { return utc_; }
    int getTimezoneOffset() const { return sharedTimezoneOffset(); }

    // Sets the time and recomputes the local fields.
    void setTime(int64_t seconds, int microseconds = 0);
    // Stores the offset as the shared one and recomputes everything from the UTC seconds.
    void setTimezoneOffset(int offset);
    // Days of month m (1 to 12) in this date's year; February has 29 when the year is divisible by 4.
    int getNoofDays(int month) const;

    // Both broken-down times from the seconds.
    void syncFromLocalTime();
    // The seconds from the local fields.
    void syncFromLocalDate();
    // The seconds from the UTC seconds and the offset.
    void syncFromUtcTime();
    // The UTC seconds from the UTC fields, then as syncFromUtcTime.
    void syncFromUtcDate();

    // The offset of local time from UTC in seconds, read from the system once and cached in timezoneOffset.
    static int sharedTimezoneOffset();

  private:
    // Seconds are kept in 64 bits so that dates after January 2038 stay right.
    int64_t seconds_ = 0;
    int microseconds_ = 0;
    int64_t utcSeconds_ = 0;
    std::tm local_{};
    std::tm utc_{};
};
