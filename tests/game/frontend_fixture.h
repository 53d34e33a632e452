// A fixture for the front-end's tests: a headless engine on the placeholder graphics (every picture 64 x 64,
// so that positions and hit boxes do not depend on the art; useRealPictures() switches to the built
// pictures), recording audio and host, a settings store in a scratch folder, a small string table of its own,
// and the globals at their process-start values.
#pragma once

#include "app/AppDelegate.h"
#include "app/device_language.h"
#include "app/game_date.h"
#include "app/globals.h"
#include "app/host.h"
#include "app/scene_factory.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/harness.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/settings_store.h"
#include "lab/KeyFocus.h"
#include "support/temp_dir.h"

#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace frontend {

// A local date at noon.
inline std::shared_ptr<GameDate> localDate(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    auto d = GameDate::create();
    d->setTime(int64_t(std::mktime(&t)));
    return d;
}

// The string table the tests read: a few keys in all eleven languages, marked with the language id.
inline std::string stringTable() {
    const char* keys[] = {"Equipments we use in this experiment", "Beaker", "Jug", "Wood Board",
                          "Sodium Bicarbonate"};
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const char* key : keys) {
        xml += std::string("<key>") + key + "</key><array>";
        for (int id = 0; id <= 10; ++id)
            xml += "<string>" + std::string(key) + " #" + std::to_string(id) + "</string>";
        xml += "</array>\n";
    }
    // An entry with only three strings, and one whose Korean slot holds no string.
    xml += "<key>Short</key><array><string>S0</string><string>S1</string><string>S2</string></array>\n";
    xml += "<key>Gap</key><array>";
    for (int id = 0; id <= 10; ++id)
        xml += id == 5 ? std::string("<integer>5</integer>") : "<string>G" + std::to_string(id) + "</string>";
    xml += "</array>\n</dict></plist>\n";
    return xml;
}

class FrontEnd : public testing::Test {
  protected:
    FrontEnd() {
        resetGlobals();
        KeyFocus::forgetKeys();
        clearSceneRegistry();
        setDeviceLanguageOverride("en");
        assets.write("BrimlabLevel.plist", stringTable());
        eng::prependAssetRoot(assets.path());
        openStore();
        eng::setAudio(&audio);
        setHost(&host);
        eng::random().seed(7);
        harness = std::make_unique<eng::Harness>();
    }
    ~FrontEnd() override {
        harness.reset();
        // The textures go before the renderer that made them.
        graphics.reset();
        renderer.reset();
        eng::setAudio(nullptr);
        eng::setSettings(nullptr);
        setHost(nullptr);
        setDeviceLanguageOverride("");
        eng::resetAssetSearchPath();
        clearSceneRegistry();
        resetGlobals();
    }

    // A store read afresh from the scratch folder, as a new process would.
    void openStore() {
        eng::setSettings(nullptr);
        store = std::make_unique<eng::SettingsStore>(data / "settings.plist");
        eng::setSettings(store.get());
    }

    // Runs the launch sequence on a new engine, with today's date given; the process's globals start afresh
    // unless `keepGlobals`.
    void launch(std::shared_ptr<GameDate> today, bool keepGlobals = false) {
        harness.reset();
        if (!keepGlobals) resetGlobals();
        harness = std::make_unique<eng::Harness>();
        delegate.setDateSource([today] { return today; });
        harness->setLifecycleHooks(
            {[this] { delegate.didEnterBackground(); }, [this] { delegate.willEnterForeground(); }});
        ASSERT_TRUE(delegate.didFinishLaunching());
    }

    // A new engine drawing the built pictures (at their real sizes) with the software renderer.
    void useRealPictures() {
        harness.reset();
        if (!renderer) renderer = eng::SdlRenderer::createHeadless();
        ASSERT_NE(renderer, nullptr);
        graphics = std::make_shared<eng::SdlGraphics>(renderer->sdl());
        harness = std::make_unique<eng::Harness>(graphics);
    }

    // Shows a scene as the running one (the first frame has not run yet).
    void show(std::shared_ptr<eng::Scene> scene) { harness->run(std::move(scene)); }

    template <class T> T* screen() const { return harness->find<T>(); }

    // Steps frames for `seconds` and counts how many of them switched to a new scene.
    int sceneSwitchesWithin(float seconds) {
        int switches = 0;
        int frames = int(seconds / eng::Harness::kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            harness->step();
            if (harness->director().sceneSwitchedLastFrame()) ++switches;
        }
        return switches;
    }

    std::vector<std::string> effectsPlayedSince(size_t mark) const {
        std::vector<std::string> out;
        for (auto& e : audio.eventsOf(eng::RecordingAudio::Kind::PlayEffect, mark))
            out.push_back(e.file);
        return out;
    }

    test::TempDir data;
    test::TempDir assets;
    std::unique_ptr<eng::SettingsStore> store;
    eng::RecordingAudio audio;
    RecordingHost host;
    AppDelegate delegate;
    std::unique_ptr<eng::SdlRenderer> renderer;
    std::shared_ptr<eng::SdlGraphics> graphics;
    std::unique_ptr<eng::Harness> harness;
};

} // namespace frontend
