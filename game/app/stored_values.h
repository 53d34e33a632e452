// Reading the stored keys the game depends on, so that a value a person or an older file left behind can
// neither lock the child out nor change the language by surprise.
//
// "phase" is the progress: the number of experiments that may be played, 1 to 12. A stored value that is not
// a whole number in that range is read as the nearest valid progress: below 1 (or missing, a boolean, NaN,
// text that is no number) reads as 1, above 12 as 12, a real as its whole part, text holding a number as that
// number. The first such reading in a run is logged.
//
// "MyMultiLanguageID" counts only when "IsLocalAppLanguage" is true and it holds a number; a file that has
// the flag but no language (written by a game that stopped between two saves) has no language choice.
#pragma once

#include <optional>

inline constexpr int kMaxProgress = 12;

int storedProgress();
// At launch: a stored "phase" that is not a whole number from 1 to 12 is written back as storedProgress().
void repairStoredProgress();

// The language the child chose (the stored "MyMultiLanguageID"), or nothing when no choice is stored.
std::optional<int> storedLanguageChoice();
