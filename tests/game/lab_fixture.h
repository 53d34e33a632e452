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
#include "lab/KeyFocus.h"
#include "lab/TrayExperiment.h"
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
        KeyFocus::forgetKeys();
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
    template <class T> T* find() const { return harness->find<T>(); }
    // Opens experiment n as the map does, its progress stored; nullptr when it is not built.
    ExperimentScene* openExperiment(int n) {
        phase = n;
        isOpenConlusion = true;
        store->setInt("phase", n);
        auto made = makeExperimentScene(n);
        if (!made) return nullptr;
        show(made);
        harness->step();
        return find<ExperimentScene>();
    }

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
    // The Back key in an experiment: the click, all effects stopped and a 0.5 s fade to the map. `eachFrame`
    // runs on every frame of the fade (for what the scene must not start on its way out).
    void leaveWithBack(const std::function<void()>& eachFrame = [] {}) {
        const size_t mark = audio.mark();
        harness->back();
        EXPECT_TRUE(harness->director().isFading());
        EXPECT_EQ(plays("other button.mp3", mark), 1u);
        EXPECT_EQ(audio.eventsOf(eng::RecordingAudio::Kind::StopAllEffects, mark).size(), 1u);
        int fadeFrames = 0;
        while (harness->director().isFading() && fadeFrames < 600) {
            eachFrame();
            harness->step();
            ++fadeFrames;
        }
        EXPECT_NEAR(fadeFrames, 30, 1) << "a 0.5 s fade";
        EXPECT_EQ(sceneClass(), "Levelscreen");
    }
    // The class of the screen on show, as scripted play names it.
    static std::string sceneClass() { return ReplayRunner::runningSceneClass(); }

    // Where a tray tool is taken: a finger on the current slot (78, 414) shows the tool's drag image at
    // `pickUp` with `anchor`, and the hint pointer at its target marker (plus `hintOffset`), which stands at
    // `target`. The finger then lifts where it came down, and the tool glides home.
    struct Taking {
        int tool;
        eng::Vec2 pickUp, anchor, target, hintOffset = {};
    };
    void expectTaken(const ToolSlot& t, const HintAnimation& hint, const Taking& w) {
        SCOPED_TRACE(t.spec.name);
        harness->down({78, 414});
        ASSERT_TRUE(t.dragging) << "not taken";
        EXPECT_TRUE(t.dragImage->visible());
        EXPECT_EQ(t.dragImage->position(), w.pickUp);
        EXPECT_EQ(t.dragImage->anchor(), w.anchor);
        EXPECT_EQ(t.target->position(), w.target);
        EXPECT_EQ(hint.pointer()->position(), w.target + w.hintOffset);
        harness->up({78, 414});
        harness->advance(0.55f);
        EXPECT_FALSE(t.dragImage->visible()) << "not home";
    }

    test::TempDir data;
    std::unique_ptr<eng::SettingsStore> store;
    eng::RecordingAudio audio;
    RecordingHost host;
    std::unique_ptr<eng::Harness> harness;
};

// A tray experiment on show (experiment `Number`, its instruction already heard), and the child's moves on
// it: wait for a tool to be current, carry it from the current slot (78, 414) into its target.
template <class Exp, int Number> class TrayLab : public Lab {
  protected:
    static constexpr eng::Vec2 kTray{78, 414};

    TrayLab() { start(); }
    // (Re)opens the experiment.
    void start() {
        phase = Number;
        isOpenConlusion = true;
        show(Exp::scene());
        harness->step();
        scene = find<Exp>();
    }
    const ToolSlot& tool(int t) const { return scene->tools()[size_t(t)]; }
    bool live(int t) const { return tool(t).button->opacity() == 255; }
    void waitLive(int t) {
        ASSERT_GE(secondsUntil([&] { return live(t); }, 10), 0)
            << tool(t).spec.name << " never became current";
    }
    // Takes the current tool `t` and moves the finger straight into its target: the step has run on return,
    // in this very frame; the finger is still down.
    void dropNow(int t) {
        waitLive(t);
        harness->down(kTray);
        harness->move(tool(t).target->position());
        ASSERT_FALSE(tool(t).dragging) << tool(t).spec.name << " was not dropped";
    }
    // Places tool `t` and lifts the finger.
    void place(int t) {
        dropNow(t);
        harness->up(tool(t).target->position());
    }
    // Places the tools before `t`, in tray order.
    void placeUpTo(int t) {
        for (int k = 0; k < t; ++k)
            place(k);
    }
    bool popupOpen() const { return eng::findType<ConclusionPopup>(scene) != nullptr; }

    Exp* scene = nullptr;
};

} // namespace labtest
