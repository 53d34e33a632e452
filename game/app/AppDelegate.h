// The application delegate: the launch sequence, and sound and animation in step with the application going
// to the background and coming back.
#pragma once

#include "engine/app.h"

#include <functional>
#include <memory>

class GameDate;

class AppDelegate : public eng::ApplicationDelegate {
  public:
    using DateSource = std::function<std::shared_ptr<GameDate>()>;

    // Settles the language, writes the first-launch defaults when the store has none, and runs the splash.
    bool didFinishLaunching() override;
    // The splash's pictures, as the scene plan knows them.
    std::vector<std::string> firstScenePictures() override;
    // The same launch again in a running program, the splash replacing the running scene at the end of the
    // next frame (scripted play between two scripts).
    void relaunch();
    // Freezes the game and silences it.
    void didEnterBackground() override;
    // Starts the game again; music comes back only when the sound setting is on.
    void willEnterForeground() override;

    // Where "today" comes from (the system clock unless a test sets another source).
    void setDateSource(DateSource source) { dateSource_ = std::move(source); }

  private:
    // Everything the launch does before the splash runs; `first` at the program's launch.
    void prepareLaunch(bool first);

    DateSource dateSource_;
};
