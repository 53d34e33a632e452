/*
 * Keeps one moment as seconds, as seconds less the shared offset, and as calendar fields of both.
 * Each setter and sync path ends in syncFromLocalTime(), which derives the rest from seconds_, so
 * that member must be right first.
 */
#include "app/game_date.h"

#include "app/globals.h"

#include <sys/time.h>

std::shared_ptr<GameDate> GameDate::create() {
    auto d = std::make_shared<GameDate>();
    d->syncFromLocalTime();
    return d;
}

std::shared_ptr<GameDate> GameDate::createWithCurrentTime() {
    auto d = std::make_shared<GameDate>();
    timeval now{};
    gettimeofday(&now, nullptr);
    d->setTime(int64_t(now.tv_sec), int(now.tv_usec));
    return d;
}

void GameDate::setTime(int64_t seconds, int microseconds) {
    seconds_ = seconds;
    microseconds_ = microseconds;
    syncFromLocalTime();
}

// The UTC seconds stay and the local ones move: with 6400 UTC seconds, an offset of 7200 makes
// seconds_ 13600.
void GameDate::setTimezoneOffset(int offset) {
    timezoneOffset = offset;
    syncFromUtcTime();
}

int GameDate::getNoofDays(int month) const {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return getYear() % 4 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

void GameDate::syncFromLocalTime() {
    utcSeconds_ = seconds_ - sharedTimezoneOffset();
    time_t local = time_t(seconds_), utc = time_t(utcSeconds_);
    localtime_r(&local, &local_);
    gmtime_r(&utc, &utc_);
}

void GameDate::syncFromLocalDate() {
    std::tm fields = local_;
    // With -1, mktime works out daylight saving for the new date instead of reusing the old flag.
    fields.tm_isdst = -1;
    seconds_ = int64_t(mktime(&fields));
    syncFromLocalTime();
}

void GameDate::syncFromUtcTime() {
    seconds_ = utcSeconds_ + sharedTimezoneOffset();
    syncFromLocalTime();
}

void GameDate::syncFromUtcDate() {
    std::tm fields = utc_;
    utcSeconds_ = int64_t(timegm(&fields));
    syncFromUtcTime();
}

int GameDate::sharedTimezoneOffset() {
    // This value means no offset is known yet; one set earlier through setTimezoneOffset() keeps
    // the system from being asked.
    if (timezoneOffset == 2147483647) {
        time_t now = time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        timezoneOffset = int32_t(local.tm_gmtoff);
    }
    return timezoneOffset;
}
