/*
 * Ties each experiment number from 1 to 12 to a function that makes that experiment's scene, so
 * the front-end can open a scene by number without including its class.
 */
#include "experiments/registry.h"

#include "app/scene_factory.h"
#include "experiments/Phase10_See_How_Liquid_Floats.h"
#include "experiments/Phase11_How_Is_A_Rainbow_Formed.h"
#include "experiments/Phase12_Changes_Sounds_With_Changing_Water_Level.h"
#include "experiments/Phase1_water_in_beacker_air_pressure.h"
#include "experiments/Phase2_Change_Water_Color_With_Different_Materials.h"
#include "experiments/Phase3_Light_Refraction_In_Glass_Of_Water.h"
#include "experiments/Phase4_Oil_And_Water_Transposition.h"
#include "experiments/Phase5_Lava_Bottle.h"
#include "experiments/Phase6_Ghost_Marbles.h"
#include "experiments/Phase7_ExtractWater.h"
#include "experiments/Phase8_PurifyWater.h"
#include "experiments/Phase9_suckup_water_with_wick.h"
#include "screens/ConclusionPopup.h"

// The lambdas capture nothing, so they stay valid after this function returns. No scene is built
// here: scene() runs only when a lambda is called.
void registerExperimentScenes() {
    registerConclusionPopup();
    // The number must match the one in the class name. The compiler can't catch a mix-up: with 8
    // and 9 swapped, both lambdas would still return a shared_ptr to eng::Scene.
    registerExperimentScene(1, [] { return Phase1_water_in_beacker_air_pressure::scene(); });
    registerExperimentScene(2, [] { return Phase2_Change_Water_Color_With_Different_Materials::scene(); });
    registerExperimentScene(3, [] { return Phase3_Light_Refraction_In_Glass_Of_Water::scene(); });
    registerExperimentScene(4, [] { return Phase4_Oil_And_Water_Transposition::scene(); });
    registerExperimentScene(5, [] { return Phase5_Lava_Bottle::scene(); });
    registerExperimentScene(6, [] { return Phase6_Ghost_Marbles::scene(); });
    registerExperimentScene(7, [] { return Phase7_ExtractWater::scene(); });
    registerExperimentScene(8, [] { return Phase8_PurifyWater::scene(); });
    registerExperimentScene(9, [] { return Phase9_suckup_water_with_wick::scene(); });
    registerExperimentScene(10, [] { return Phase10_See_How_Liquid_Floats::scene(); });
    registerExperimentScene(11, [] { return Phase11_How_Is_A_Rainbow_Formed::scene(); });
    // A further experiment needs its header included above and a line here with an unused number,
    // such as 13.
    registerExperimentScene(12, [] { return Phase12_Changes_Sounds_With_Changing_Water_Level::scene(); });
}
