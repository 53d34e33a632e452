#include "app/first_launch.h"

#include "app/game_date.h"
#include "app/globals.h"
#include "engine/settings_store.h"

#include <string>

namespace {
// Next day number for a day key that falls after the end of the month.
int gWrappedDay = 1;
} // namespace

void resetDayKeyCounter() {
    gWrappedDay = 1;
}

void runFirstLaunchDefaults(const GameDate& today) {
    eng::SettingsStore& store = eng::settings();
    // All the defaults in one save: each save is a synced write of the whole file.
    for (int i = 1; i <= 9; ++i) {
        store.setInt("Level_Status" + std::to_string(i), 0);
    }
    phase = 1;
    store.setInt("phase", 1);
    store.setInt("RemainingGameToPlay", 6);
    for (int i = 1; i <= 6; ++i) {
        store.setInt("RemainingMiniGameToPlay_" + std::to_string(i), 0);
    }
    store.setBool("isGameLaunchFirstTime", true);
    store.setInt("TotalCoinsInGame", 50);
    store.setInt("CurrentLevel", 1);

    store.setInt("RewardDate", today.getDay());
    store.setInt("RewardMonth", today.getMonth() + 1);
    store.setInt("RewardYear", today.getYear());

    const int day = today.getDay();
    const int daysInMonth = today.getNoofDays(today.getMonth() + 1);
    for (int k = 0; k < 5; ++k) {
        int v = day + k;
        if (v > daysInMonth) v = gWrappedDay++;
        store.setInt("isEnabled" + std::to_string(v), k);
    }
    store.flush();
}
