// The experiment scenes the game has, made known to the front-end (see app/scene_factory.h). The program and
// the tests call registerExperimentScenes() before they open a scene.
#pragma once

void registerExperimentScenes();
