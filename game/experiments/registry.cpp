#include "experiments/registry.h"

#include "app/scene_factory.h"
#include "experiments/Phase12_Changes_Sounds_With_Changing_Water_Level.h"
#include "experiments/Phase1_water_in_beacker_air_pressure.h"
#include "experiments/Phase5_Lava_Bottle.h"
#include "experiments/Phase9_suckup_water_with_wick.h"
#include "screens/ConclusionPopup.h"

void registerExperimentScenes() {
    registerConclusionPopup();
    registerExperimentScene(1, [] { return Phase1_water_in_beacker_air_pressure::scene(); });
    registerExperimentScene(5, [] { return Phase5_Lava_Bottle::scene(); });
    registerExperimentScene(9, [] { return Phase9_suckup_water_with_wick::scene(); });
    registerExperimentScene(12, [] { return Phase12_Changes_Sounds_With_Changing_Water_Level::scene(); });
}
