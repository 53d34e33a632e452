// Scenes and effects that the front-end opens but that other modules of the game make: the instruction and
// conclusion popup, the twelve experiment scenes, and the shake of the selection screen's decorations.
//
// The modules that own them register a factory here; the front-end calls through these functions and never
// names their classes. Register from a function that the program (and each test) calls: a registrar object in
// a static library is dropped by the linker when nothing refers to its file.
#pragma once

#include <functional>
#include <memory>

namespace eng {
class Scene;
class Sprite;
} // namespace eng

using SceneFactory = std::function<std::shared_ptr<eng::Scene>()>;
using SpriteEffect = std::function<void(eng::Sprite*)>;

// The popup as a scene of its own (opened in instruction mode by the equipment screen).
void registerPopupScene(SceneFactory make);
// The scene of experiment `phase` (1 to 12).
void registerExperimentScene(int phase, SceneFactory make);
// Replaces the decoration shake (the built-in one moves the sprite by (5, 5), (-5, -5), (-5, 5), (5, -5),
// 0.025 s each, four times, after stopping its actions).
void registerShakeEffect(SpriteEffect effect);
// Forgets every registration (for tests).
void clearSceneRegistry();

// A new popup scene, or null when no popup is registered.
std::shared_ptr<eng::Scene> makePopupScene();
// A new scene of experiment `phase`, or null for an unknown or unregistered experiment.
std::shared_ptr<eng::Scene> makeExperimentScene(int phase);
// Shakes a decoration sprite.
void shakeEffect(eng::Sprite* sprite);
