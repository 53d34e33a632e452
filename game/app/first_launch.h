// The stored settings' defaults, written the first time the game is launched.
//
// Every key below, the ones nobody reads included, is part of the stored format: a store written by this game
// holds them after its first launch.
#pragma once

class GameDate;

// Writes the first-launch defaults for `today`, in their fixed order, each group followed by its flush:
// "Level_Status1..9", "phase", "RemainingGameToPlay", "RemainingMiniGameToPlay_1..6",
// "isGameLaunchFirstTime", "TotalCoinsInGame", "CurrentLevel", "RewardDate", "RewardMonth", "RewardYear" and
// five "isEnabled<day>" keys. Also sets the global phase to 1.
void runFirstLaunchDefaults(const GameDate& today);

// The day keys that run past the end of the month continue with day 1, 2, ... from a counter that lives for
// the process; this puts it back to 1 (for tests, through resetGlobals).
void resetDayKeyCounter();
