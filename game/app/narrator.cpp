// Sections: the caption strip · the narrator's tables · following the narration · frames and keys.
#include "app/narrator.h"

#include "app/globals.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/menu.h"
#include "engine/node.h"
#include "engine/query.h"
#include "engine/touch.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr float kBandHeight = 84;
constexpr float kMargin = 40;
constexpr const char* kCaptionFont = "Arial Rounded MT Bold";
constexpr float kCaptionSize = 30;
// Ahead of the menus, so that the strip sees a tap even on a button under it; it never swallows one.
constexpr int kStripPriority = eng::TouchDispatcher::kMenuPriority - 1;

bool overlaps(const eng::Rect& a, const eng::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

} // namespace

// --- the caption strip

class CaptionStrip final : public eng::Layer {
  public:
    CaptionStrip() {
        setName("caption-strip");
        band_ = eng::LayerColor::create({24, 32, 64, 255}, eng::Director::kDesignWidth, kBandHeight);
        band_->setOpacity(150);
        addChild(band_);
        place(0, eng::Director::kDesignWidth, 0);
        setTouchMode(TouchMode::OneByOne, kStripPriority, false);
        setTouchEnabled(true);
        setVisible(false);
    }

    void show(const std::string& text) {
        text_ = text;
        // Along the bottom edge where no button the child must touch lies under it; else along the top; else
        // in the widest stretch of either edge that is free of buttons.
        float best = -1, from = 0, to = eng::Director::kDesignWidth, y = 0;
        for (float edge : {0.0f, eng::Director::kDesignHeight - kBandHeight}) {
            auto [a, b] = freeStretch(edge);
            if (b - a > best + 0.5f) best = b - a, from = a, to = b, y = edge;
        }
        place(from, to, y);
        setVisible(true);
    }
    void hide() { setVisible(false); }
    const std::string& text() const { return text_; }

    bool onTouchBegan(eng::Touch& t) override { return visible() && inside(t); }
    void onTouchEnded(eng::Touch& t) override {
        // This touch is still counted as down while it ends.
        if (visible() && inside(t)) Narrator::get().repeat(1);
    }
    void onTouchCancelled(eng::Touch&) override {}

  private:
    // The widest stretch [a, b] of the band at height `edge` that no enabled, drawn button overlaps. A button
    // as large as half the screen is a background that takes any tap (the popup's), not a tool.
    std::pair<float, float> freeStretch(float edge) {
        const eng::Rect band{0, edge, eng::Director::kDesignWidth, kBandHeight};
        std::vector<std::pair<float, float>> taken;
        if (eng::Node* scene = parent()) {
            eng::forEachNode(scene, [&](eng::Node* n) {
                auto* item = dynamic_cast<eng::MenuItem*>(n);
                if (!item || !item->isEnabled() || !eng::isDrawn(item)) return;
                const eng::Size s = item->contentSize();
                const eng::Rect box = item->nodeToWorld().apply(eng::Rect{0, 0, s.width, s.height});
                const bool background = box.size.width * box.size.height >=
                                        eng::Director::kDesignWidth * eng::Director::kDesignHeight / 2;
                if (!background && overlaps(box, band))
                    taken.push_back({box.origin.x, box.origin.x + box.size.width});
            });
        }
        std::sort(taken.begin(), taken.end());
        std::pair<float, float> best{0, 0};
        float x = 0;
        for (auto [a, b] : taken) {
            if (a - x > best.second - best.first) best = {x, a};
            x = std::max(x, b);
        }
        if (eng::Director::kDesignWidth - x > best.second - best.first)
            best = {x, eng::Director::kDesignWidth};
        return best;
    }

    void place(float from, float to, float y) {
        const float width = std::max(to - from, 2 * kMargin + 40);
        setPosition({from, y});
        setContentSize({width, kBandHeight});
        band_->setContentSize({width, kBandHeight});
        // The wrapping box follows the band's width, so the label is made again when that changes.
        if (!label_ || label_->spec().box.width != width - 2 * kMargin || label_->string() != text_) {
            if (label_) label_->removeFromParent(true);
            label_ = eng::Label::create(text_.empty() ? " " : text_, kCaptionFont, kCaptionSize,
                                        {width - 2 * kMargin, kBandHeight - 8}, eng::TextAlign::Center);
            label_->setAnchor({0.5f, 0.5f});
            addChild(label_);
        }
        label_->setPosition({width / 2, kBandHeight / 2});
    }

    bool inside(const eng::Touch& t) const {
        const eng::Vec2 p = convertTouchToNodeSpace(t);
        return p.x >= 0 && p.y >= 0 && p.x <= contentSize().width && p.y <= kBandHeight;
    }

    std::string text_;
    std::shared_ptr<eng::LayerColor> band_;
    std::shared_ptr<eng::Label> label_;
};

// --- the narrator's tables

Narrator& Narrator::get() {
    static Narrator narrator;
    return narrator;
}

std::string Narrator::languageCode(int languageId) {
    static constexpr std::array<const char*, 11> kCodes = {"zh", "fr", "de", "es", "ru", "ko",
                                                           "ja", "nl", "ar", "hi", "en"};
    return languageId >= 0 && languageId < int(kCodes.size()) ? kCodes[size_t(languageId)] : "en";
}

const Narrator::Caption* Narrator::caption(const std::string& code, std::string_view file) {
    auto table = tables_.find(code);
    if (table == tables_.end()) {
        table = tables_.emplace(code, std::map<std::string, Caption, std::less<>>{}).first;
        const std::string name = "voices/" + code + "/captions.txt";
        std::optional<std::string> text;
        if (auto path = eng::resolveQuietly(name)) text = eng::readWholeFile(*path);
        if (!text) eng::log::warnOnce("captions:" + code, "no caption table \"%s\"", name.c_str());
        // One narration a line: file name, spoken seconds, text, separated by tabs.
        size_t start = 0;
        while (text && start < text->size()) {
            size_t end = text->find('\n', start);
            if (end == std::string::npos) end = text->size();
            std::string_view line(text->data() + start, end - start);
            start = end + 1;
            const size_t a = line.find('\t'), b = a == line.npos ? a : line.find('\t', a + 1);
            if (b == line.npos) continue;
            Caption c;
            c.seconds = std::strtof(std::string(line.substr(a + 1, b - a - 1)).c_str(), nullptr);
            c.text = std::string(line.substr(b + 1));
            table->second[std::string(line.substr(0, a))] = std::move(c);
        }
    }
    auto it = table->second.find(file);
    return it == table->second.end() ? nullptr : &it->second;
}

// --- following the narration

Narrator::Narrator() {
    voices_.onStart = [this](const eng::VoiceAudio::Started& s) { started(s); };
    voices_.onStop = [this](unsigned id) { stopped(id); };
}

void Narrator::install() {
    if (installed_) return;
    installed_ = true;
    // Already in front (a test put it there).
    if (&eng::audio() != &voices_) {
        voices_.setTarget(&eng::audio());
        eng::setAudio(&voices_);
    }
    if (eng::Director::exists()) eng::Director::get().setKeyListener([this](char key) { onKey(key); });
}

void Narrator::started(const eng::VoiceAudio::Started& s) {
    const Caption* c = caption(language_.empty() ? "en" : language_, s.file);
    if (!c) c = caption("en", s.file);
    if (!c) {
        // Other music replaces a narration that plays on the music channel.
        if (s.id == eng::VoiceAudio::kMusic && lastId_ == eng::VoiceAudio::kMusic) stopped(s.id);
        return; // an effect or music, not a narration
    }
    lastFile_ = s.file;
    lastVoice_ = s.voice;
    lastId_ = s.id;
    playing_ = !s.asset.empty();
    const double now = eng::Director::exists() ? eng::Director::get().gameTime() : 0;
    // A length not noted in the table: about a word a third of a second.
    endsAt_ = now + (c->seconds > 0 ? c->seconds : 0.3 + 0.06 * double(c->text.size()));
    if (auto strip = strip_.lock(); strip && captionsOn_ && playing_) strip->show(c->text);
}

void Narrator::stopped(unsigned id) {
    // Stopping every effect leaves the music channel alone.
    if ((id == 0 && lastId_ != eng::VoiceAudio::kMusic) || (id == lastId_ && lastId_ != 0)) playing_ = false;
    if (auto strip = strip_.lock(); strip && !playing_) strip->hide();
}

bool Narrator::repeat(std::size_t ownTouches) {
    if (lastFile_.empty()) return false;
    if (eng::Director::exists() && eng::Director::get().touchesDown() > ownTouches) return false;
    // Heard again as an effect, so that the music channel (where the popup speaks) keeps its music.
    if (playing_ && lastId_ && lastId_ != eng::VoiceAudio::kMusic) eng::audio().stopEffect(lastId_);
    eng::audio().playEffect(lastFile_);
    return true;
}

void Narrator::setCaptions(bool on) {
    captionsOn_ = on;
    if (!on) {
        if (auto strip = strip_.lock()) strip->hide();
    }
}

std::string Narrator::captionShown() const {
    auto strip = strip_.lock();
    return strip && strip->visible() && strip->parent() ? strip->text() : std::string();
}

void Narrator::reset() {
    installed_ = false;
    strip_.reset();
    tables_.clear();
    lastFile_.clear();
    lastVoice_.clear();
    lastId_ = 0;
    playing_ = false;
}

// --- frames and keys

void Narrator::onKey(char key) {
    if (key == 'c') setCaptions(!captionsOn_);
    if (key == 'r') repeat();
}

void Narrator::showCaption() {
    eng::Scene* scene = eng::Director::get().runningScene();
    if (!scene) return;
    auto strip = strip_.lock();
    if (!strip || strip->parent() != scene) {
        // The strip belongs to the scene it is drawn in and goes with it; each scene gets its own.
        strip = std::make_shared<CaptionStrip>();
        scene->addChild(strip, (1 << 30) - 1);
        strip_ = strip;
    }
    const Caption* c = caption(language_, lastFile_);
    if (!c) c = caption("en", lastFile_);
    if (playing_ && c) {
        if (!strip->visible() || strip->text() != c->text) strip->show(c->text);
    } else if (strip->visible()) {
        strip->hide();
    }
}

void Narrator::beforeFrame() {
    install();
    language_ = languageCode(LanguageID);
    voices_.setLanguage(language_);
    if (!eng::Director::exists()) return;
    if (playing_ && eng::Director::get().gameTime() >= endsAt_) playing_ = false;
    if (captionsOn_)
        showCaption();
    else if (auto strip = strip_.lock(); strip && strip->visible())
        strip->hide();
}
