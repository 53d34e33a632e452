#include "experiments/registry.h"

#include "app/scene_factory.h"
#include "experiments/Phase11_How_Is_A_Rainbow_Formed.h"
#include "experiments/Phase1_water_in_beacker_air_pressure.h"
#include "experiments/Phase4_Oil_And_Water_Transposition.h"
#include "experiments/Phase5_Lava_Bottle.h"
#include "experiments/Phase7_ExtractWater.h"
#include "experiments/Phase8_PurifyWater.h"
#include "screens/ConclusionPopup.h"

void registerExperimentScenes() {
    registerConclusionPopup();
    registerExperimentScene(1, [] { return Phase1_water_in_beacker_air_pressure::scene(); });
    registerExperimentScene(4, [] { return Phase4_Oil_And_Water_Transposition::scene(); });
    registerExperimentScene(5, [] { return Phase5_Lava_Bottle::scene(); });
    registerExperimentScene(7, [] { return Phase7_ExtractWater::scene(); });
    registerExperimentScene(8, [] { return Phase8_PurifyWater::scene(); });
    registerExperimentScene(11, [] { return Phase11_How_Is_A_Rainbow_Formed::scene(); });
}
