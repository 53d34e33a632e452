// The bridge to the host application: the game calls static host methods by name (fire and forget) and the
// host calls ScaleMyView back when it shows a banner.
//
// On the desktop there is no host: every call goes to the installed Host, by default one that writes a log
// line. Tests install a RecordingHost and check the calls and their order.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One call of a host method, with its single text argument when it takes one.
struct HostCall {
    std::string method;
    std::string argument;
    bool operator==(const HostCall&) const = default;
};

class Host {
  public:
    virtual ~Host() = default;
    virtual void call(const HostCall& c) = 0;
};

// The desktop's host: nothing to talk to, so it only logs.
class LogHost final : public Host {
  public:
    void call(const HostCall& c) override;
};

// Records every call in order.
class RecordingHost final : public Host {
  public:
    void call(const HostCall& c) override { calls_.push_back(c); }
    const std::vector<HostCall>& calls() const { return calls_; }
    // The method names of the calls at index >= since.
    std::vector<std::string> methods(std::size_t since = 0) const;
    std::vector<HostCall> callsSince(std::size_t since) const;
    std::size_t mark() const { return calls_.size(); }
    void clear() { calls_.clear(); }

  private:
    std::vector<HostCall> calls_;
};

// The host the game talks to (not owned); nullptr restores the logging default.
Host& host();
void setHost(Host* h);

// The analytics tracking identifier of this build (the BRIMLAB_ANALYTICS_ID build setting; may be empty).
const char* analyticsTrackingId();

// --- the calls of the game
class demoClass {
  public:
    // Tells the host the language id, as decimal text ("call_multilang").
    static void My_LanguageCodeIs(int languageId);
    // Asks for a full-screen advertisement ("showInterstitialAd").
    static void ShowFullScreenAd();
    // Asks the host for its main activity ("getInstance"); the answer is not used.
    static void getInstance();
    // Scales the running scene to make room for the host's banner (see ScaleMyView).
    static void ScaleMyView_Global();
};

// The host's cross-promotion button and home-screen popup ("showMore", "hideMore", "mainScreenTrue",
// "mainScreenFalse").
void TessikPromotion_ShowMoreButton();
void TessikPromotion_HideMoreButton();
void TessikPromotion_ShowHomeScreenPopup(bool show);

class GoogleAnalytics {
  public:
    static void setTrackerWithTrackingId(std::string_view trackingId);
    // Screens report "Brimlab_" followed by their class name.
    static void sendScreen(std::string_view screenName);
};

// --- the call from the host
// The host reports the share of the screen (percent, as text) the game may keep while a banner is shown.
void ScaleMyView(std::string_view text);
