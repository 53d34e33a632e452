/*
 * Turns the game's calls to its host into messages of a method name and a text, and hands each to
 * the installed Host or, when none is set, to one that logs. In the other direction, ScaleMyView()
 * turns the host's percentage into ScalePixels, and ScaleMyView_Global() stretches the running
 * scene to it and stores the ratio.
 */
#include "app/host.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/settings_store.h"

#include <cmath>
#include <cstdlib>
#include <string>

#ifndef BRIMLAB_ANALYTICS_ID
#define BRIMLAB_ANALYTICS_ID ""
#endif

namespace {

LogHost gLogHost;
Host* gHost = nullptr;

void send(std::string_view method, std::string_view argument = {}) {
    host().call(HostCall{std::string(method), std::string(argument)});
}

} // namespace

void LogHost::call(const HostCall& c) {
    eng::log::info("host: %s(%s)", c.method.c_str(), c.argument.c_str());
}

std::vector<std::string> RecordingHost::methods(std::size_t since) const {
    std::vector<std::string> out;
    for (std::size_t i = since; i < calls_.size(); ++i)
        out.push_back(calls_[i].method);
    return out;
}

std::vector<HostCall> RecordingHost::callsSince(std::size_t since) const {
    // An index past the end, such as a mark taken before clear(), must give an empty list, because
    // an iterator beyond end() is undefined.
    return since >= calls_.size()
               ? std::vector<HostCall>{}
               : std::vector<HostCall>(calls_.begin() + std::ptrdiff_t(since), calls_.end());
}

Host& host() {
    return gHost ? *gHost : gLogHost;
}
void setHost(Host* h) {
    gHost = h;
}

const char* analyticsTrackingId() {
    return BRIMLAB_ANALYTICS_ID;
}

void demoClass::My_LanguageCodeIs(int languageId) {
    send("call_multilang", std::to_string(languageId));
}
void demoClass::ShowFullScreenAd() {
    send("showInterstitialAd");
}
void demoClass::getInstance() {
    send("getInstance");
}

void TessikPromotion_ShowMoreButton() {
    send("showMore");
}
void TessikPromotion_HideMoreButton() {
    send("hideMore");
}
void TessikPromotion_ShowHomeScreenPopup(bool show) {
    send(show ? "mainScreenTrue" : "mainScreenFalse");
}

void GoogleAnalytics::setTrackerWithTrackingId(std::string_view trackingId) {
    send("setTrackerWithTrackingId", trackingId);
}
void GoogleAnalytics::sendScreen(std::string_view screenName) {
    send("sendScreen", screenName);
}

void ScaleMyView(std::string_view text) {
    // The integer value of the text, as the C library reads it: leading blanks and digits, anything else 0.
    std::string s(text);
    long n = std::strtol(s.c_str(), nullptr, 10);
    // strtol saturates on huge input, so without these limits n + 1 could overflow.
    if (n > 100000) n = 100000;
    if (n < -100000) n = -100000;
    IsScaleWithAnimation = true;
    ScalePixels = float(n + 1);
    demoClass::ScaleMyView_Global();
}

void demoClass::ScaleMyView_Global() {
    if (!eng::Director::exists()) return;
    eng::Scene* scene = eng::Director::get().runningScene();
    if (!scene) return;
    eng::SettingsStore& store = eng::settings();
    // Keep the edge away from the banner where it is.
    scene->setAnchor(store.getBool("Ad_Gravity_Bottom") ? eng::Vec2{0.5f, 1} : eng::Vec2{0.5f, 0});
    // A report of 90 makes ScalePixels 91 and s 0.92. fabs keeps a negative report from turning
    // the scene upside down.
    float s = std::fabs(ScalePixels / 100 + 0.01f);
    // Compared with the scene's own scale, so a new, unscaled scene is scaled again while one
    // already at s causes no action and no write. Only the height changes; the width stays at 1.
    if (s != scene->scaleY()) {
        scene->runAction(eng::ScaleTo::create(0.5f, 1.0f, s));
        store.setFloat("Scale_Ratio", s);
        store.flush();
    }
}
