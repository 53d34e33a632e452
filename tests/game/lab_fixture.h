// A fixture for the lab, the popup and the experiments: a headless engine whose pictures have the sizes of
// the built assets (so that target rectangles, tray tiles and touch shields are as large as in the game),
// recording audio and host, a settings store in a scratch folder, the game's scenes registered, and the
// globals at their process-start values.
#pragma once

#include "app/globals.h"
#include "app/host.h"
#include "app/replay.h"
#include "app/scene_factory.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/harness.h"
#include "engine/label.h"
#include "engine/query.h"
#include "engine/random.h"
#include "engine/settings_store.h"
#include "experiments/registry.h"
#include "lab/HintAnimation.h"
#include "lab/MenuTouchDown.h"
#include "screens/ConclusionPopup.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace labtest {

// Pictures as large as the PNG files in the assets say (read from their headers); 64 x 64 when a file is
// missing, as the real texture cache does.
class AssetSizedGraphics final : public eng::GraphicsBackend {
  public:
    std::shared_ptr<eng::Texture> texture(std::string_view name) override {
        auto& t = cache_[std::string(name)];
        if (!t) {
            auto size = pngSize(name);
            t = std::make_shared<eng::Texture>(std::string(name), size.first, size.second);
        }
        return t;
    }
    std::shared_ptr<eng::Texture> text(const eng::LabelSpec& spec) override {
        int w = int(spec.box.width > 0 ? spec.box.width : 0.6f * spec.size * float(spec.text.size()));
        int h = int(spec.box.height > 0 ? spec.box.height : 1.2f * spec.size);
        return std::make_shared<eng::Texture>(spec.text, w, h);
    }

  private:
    static std::pair<int, int> pngSize(std::string_view name) {
        auto path = eng::resolveQuietly(name);
        if (!path) return {64, 64};
        std::ifstream in(*path, std::ios::binary);
        unsigned char h[24] = {};
        if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {64, 64};
        auto be = [&](int at) {
            return int(h[at]) << 24 | int(h[at + 1]) << 16 | int(h[at + 2]) << 8 | int(h[at + 3]);
        };
        return {be(16), be(20)};
    }
    std::map<std::string, std::shared_ptr<eng::Texture>, std::less<>> cache_;
};

class Lab : public testing::Test {
  protected:
    Lab() {
        resetGlobals();
        clearSceneRegistry();
        registerExperimentScenes();
        store = std::make_unique<eng::SettingsStore>(data / "settings.plist");
        eng::setSettings(store.get());
        eng::setAudio(&audio);
        setHost(&host);
        eng::random().seed(11);
        LanguageID = 10;
        harness = std::make_unique<eng::Harness>(std::make_shared<AssetSizedGraphics>());
    }
    ~Lab() override {
        harness.reset();
        eng::setAudio(nullptr);
        eng::setSettings(nullptr);
        setHost(nullptr);
        clearSceneRegistry();
        resetGlobals();
    }

    void show(std::shared_ptr<eng::Scene> scene) { harness->run(std::move(scene)); }
    // Experiment `number` as the instruction popup opens it (its conclusion comes next), one frame in.
    template <class T> T* openExperiment(int number) {
        phase = number;
        isOpenConlusion = true;
        show(T::scene());
        harness->step();
        return find<T>();
    }
    template <class T> T* find() const { return harness->find<T>(); }

    // Effects started at event index >= mark, by file.
    std::vector<std::string> effectsSince(size_t mark) const {
        std::vector<std::string> out;
        for (auto& e : audio.eventsOf(eng::RecordingAudio::Kind::PlayEffect, mark))
            out.push_back(e.file);
        return out;
    }
    size_t plays(const std::string& file, size_t mark = 0) const {
        size_t n = 0;
        for (auto& f : effectsSince(mark))
            n += f == file;
        return n;
    }
    // Steps one frame at a time until `pred` holds; the seconds that took (or -1 after `limit` seconds).
    float secondsUntil(const std::function<bool()>& pred, float limit) {
        for (int frames = 0; frames <= int(limit * 60); ++frames) {
            if (pred()) return float(frames) / 60;
            harness->step();
        }
        return -1;
    }
    // The Back key during an experiment: every sound effect stops, "other button.mp3" plays and a fade leads
    // to the map. `sameOnTheWayOut` must hold on every frame of the fade (the scene starts nothing new while
    // it fades out). Returns the audio mark taken just before the key.
    size_t leaveWithBack(const std::function<bool()>& sameOnTheWayOut) {
        const size_t mark = audio.mark();
        harness->back();
        EXPECT_TRUE(harness->director().isFading());
        EXPECT_EQ(plays("other button.mp3", mark), 1u);
        EXPECT_EQ(audio.eventsOf(eng::RecordingAudio::Kind::StopAllEffects, mark).size(), 1u);
        for (int frames = 0; harness->director().isFading() && frames < 600; ++frames) {
            EXPECT_TRUE(sameOnTheWayOut());
            harness->step();
        }
        EXPECT_EQ(sceneClass(), "Levelscreen");
        return mark;
    }
    // The class of the screen on show, as scripted play names it.
    static std::string sceneClass() { return ReplayRunner::runningSceneClass(); }

    test::TempDir data;
    std::unique_ptr<eng::SettingsStore> store;
    eng::RecordingAudio audio;
    RecordingHost host;
    std::unique_ptr<eng::Harness> harness;
};

// A tool-tray experiment under the finger: tools are taken where their buttons stand (the tray's current
// slot, or the button itself for one outside the tray) and dropped on their targets.
template <class Exp> class TrayLab : public Lab {
  protected:
    MenuTouchDown* button(int tool) const { return scene->tools()[size_t(tool)].button.get(); }
    bool live(int tool) const { return button(tool)->opacity() == 255; }
    eng::Vec2 target(int tool) const { return scene->tools()[size_t(tool)].target->position(); }
    eng::Vec2 pickPoint(int tool) const {
        return scene->tools()[size_t(tool)].spec.inTray ? eng::Vec2{78, 414} : button(tool)->position();
    }
    // Waits until the tool is live and shown, and takes it; the finger stays down.
    void take(int tool) {
        ASSERT_GE(secondsUntil([&] { return live(tool) && button(tool)->visible(); }, 10), 0)
            << "tool " << tool << " never became live";
        harness->down(pickPoint(tool));
        ASSERT_EQ(scene->draggedTool(), tool);
    }
    // Takes the tool and drops it: its step runs on the move into the target; then the finger lifts.
    void place(int tool) {
        take(tool);
        harness->move(target(tool));
        ASSERT_EQ(scene->draggedTool(), -1);
        harness->up(target(tool));
    }
    bool popupOpen() const { return eng::findType<ConclusionPopup>(scene) != nullptr; }
    eng::Sprite* pointer() const { return scene->hint()->pointer(); }

    Exp* scene = nullptr;
};

} // namespace labtest
