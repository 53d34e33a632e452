// The plan of which pictures each scene asks for, and the scene keys it is kept by.
#include "engine/node.h"
#include "engine/render.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace eng {

namespace {

std::function<std::string(const Scene&)>& keyFunction() {
    static std::function<std::string(const Scene&)> f;
    return f;
}

std::string className(const Node& node) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(node).name();
    std::free(name);
    return out;
}

const std::vector<std::string> kNone;

// Counts one more `next` after a scene: it moves before the ones it now outnumbers or equals (the latest
// first among equals), and the least likely goes when there are too many.
void countNext(std::vector<std::pair<std::string, int>>& nexts, const std::string& next, int count) {
    auto it = std::find_if(nexts.begin(), nexts.end(), [&](const auto& n) { return n.first == next; });
    if (it != nexts.end()) {
        count += it->second;
        nexts.erase(it);
    }
    auto at = std::find_if(nexts.begin(), nexts.end(), [&](const auto& n) { return n.second <= count; });
    nexts.insert(at, {next, count});
    if (nexts.size() > ScenePicturePlan::kNexts) nexts.resize(ScenePicturePlan::kNexts);
}

} // namespace

void ScenePicturePlan::seed(std::string_view text) {
    while (!text.empty()) {
        const size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == '#') continue;
        std::vector<std::string> fields;
        while (true) {
            const size_t tab = line.find('\t');
            fields.emplace_back(line.substr(0, tab));
            if (tab == std::string_view::npos) break;
            line.remove_prefix(tab + 1);
        }
        if (fields.size() < 2 || fields[0].empty()) continue;
        Entry& e = entries_[fields[0]];
        e.nexts.clear();
        // "NEXT*COUNT|NEXT*COUNT", likeliest first; a plain "NEXT" counts once.
        for (std::string_view rest = fields[1]; !rest.empty();) {
            const size_t bar = std::min(rest.find('|'), rest.size());
            std::string_view one = rest.substr(0, bar);
            rest.remove_prefix(std::min(bar + 1, rest.size()));
            int count = 1;
            if (const size_t star = one.rfind('*'); star != std::string_view::npos) {
                count = std::max(1, std::atoi(std::string(one.substr(star + 1)).c_str()));
                one = one.substr(0, star);
            }
            if (!one.empty()) e.nexts.emplace_back(one, count);
        }
        std::stable_sort(e.nexts.begin(), e.nexts.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        if (e.nexts.size() > kNexts) e.nexts.resize(kNexts);
        e.pictures.clear();
        e.awaited.clear();
        e.frames = -1;
        e.learnt = false;
        e.prepared = false;
        for (size_t i = 2; i < fields.size(); ++i) {
            if (fields[i] == "!") {
                e.prepared = true;
                continue;
            }
            if (fields[i].starts_with('=')) {
                e.frames = std::atoi(fields[i].c_str() + 1);
                continue;
            }
            const bool sometimes = fields[i].starts_with('?');
            std::string name = fields[i].substr(sometimes ? 1 : 0);
            if (name.empty()) continue;
            if (!sometimes) e.awaited.push_back(name);
            e.pictures.push_back(std::move(name));
        }
    }
}

void ScenePicturePlan::clear() {
    entries_.clear();
}

void ScenePicturePlan::record(const std::string& key, std::vector<std::string> pictures, int frames,
                              const std::string& next, bool prepared) {
    Entry& e = entries_[key];
    if (!next.empty()) countNext(e.nexts, next, 1);
    e.frames = frames;
    e.prepared = (e.prepared || !e.learnt) && prepared;
    // The first time in the run, what it showed is what it awaits, in place of what the list made from the
    // play-throughs says; what the list says it shows sometimes and this visit did not show stays so (the
    // map's language overlay, which a first visit seldom opens: decoded on the spot when a later visit
    // opened it, 30 to 60 ms in one frame).
    if (!e.learnt) {
        e.learnt = true;
        std::vector<std::string> sometimes;
        for (const std::string& name : e.pictures)
            if (std::find(e.awaited.begin(), e.awaited.end(), name) == e.awaited.end() &&
                std::find(pictures.begin(), pictures.end(), name) == pictures.end())
                sometimes.push_back(name);
        e.awaited = pictures;
        e.pictures = std::move(pictures);
        e.pictures.insert(e.pictures.end(), sometimes.begin(), sometimes.end());
        return;
    }
    // Then what it showed in a visit and not in the next stays, as shown sometimes (the map's language
    // overlay, opened in one visit of the map): a scene seen again may ask for any of it again. What it
    // showed for the first time now is shown sometimes too.
    auto has = [](const std::vector<std::string>& list, const std::string& name) {
        return std::find(list.begin(), list.end(), name) != list.end();
    };
    std::erase_if(e.awaited, [&](const std::string& name) { return !has(pictures, name); });
    for (std::string& name : pictures)
        if (!has(e.pictures, name)) e.pictures.push_back(std::move(name));
}

std::string ScenePicturePlan::nextOf(const std::string& key) const {
    const auto nexts = nextsOf(key);
    return nexts.empty() ? std::string() : nexts.front().first;
}

std::vector<std::pair<std::string, int>> ScenePicturePlan::nextsOf(const std::string& key) const {
    if (auto it = entries_.find(key); it != entries_.end()) return it->second.nexts;
    // "Levelscreen 6" unknown, "Levelscreen 1" followed by "BrimlabLevel 1": "BrimlabLevel 6". A next scene
    // without the detail ("credits") is not guessed: it may depend on it.
    const size_t space = key.find(' ');
    if (space == std::string::npos) return {};
    const Entry* e = find(key);
    if (!e) return {};
    std::vector<std::pair<std::string, int>> out;
    for (const auto& [k, other] : entries_) {
        if (&other != e) continue;
        const std::string detail = k.substr(k.find(' '));
        for (const auto& [next, count] : other.nexts) {
            // The detail as a whole word: " 1" is not the start of " 12".
            size_t at = next.find(detail);
            while (at != std::string::npos && at + detail.size() < next.size() &&
                   next[at + detail.size()] != ' ')
                at = next.find(detail, at + 1);
            if (at == std::string::npos) continue;
            out.emplace_back(next.substr(0, at) + key.substr(space) + next.substr(at + detail.size()), count);
        }
    }
    return out;
}

const ScenePicturePlan::Entry* ScenePicturePlan::find(const std::string& key) const {
    if (auto it = entries_.find(key); it != entries_.end()) return &it->second;
    // A screen not seen with this experiment ("Levelscreen 6") shows mostly what it shows with another.
    const std::string screen = key.substr(0, key.find(' '));
    if (screen.size() == key.size()) return nullptr;
    for (const auto& [k, e] : entries_)
        if (k.size() > screen.size() && k.compare(0, screen.size() + 1, screen + ' ') == 0) return &e;
    return nullptr;
}

const std::vector<std::string>& ScenePicturePlan::picturesOf(const std::string& key) const {
    const Entry* e = find(key);
    return e ? e->pictures : kNone;
}

bool ScenePicturePlan::knows(const std::string& key) const {
    return entries_.find(key) != entries_.end();
}

bool ScenePicturePlan::preparedOf(const std::string& key) const {
    const Entry* e = find(key);
    return e && e->prepared;
}

int ScenePicturePlan::framesOf(const std::string& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? -1 : it->second.frames;
}

const std::vector<std::string>& ScenePicturePlan::awaitedOf(const std::string& key) const {
    const Entry* e = find(key);
    return e ? e->awaited : kNone;
}

std::string ScenePicturePlan::text() const {
    std::string out;
    for (const auto& [key, e] : entries_) {
        out += key + '\t';
        for (size_t i = 0; i < e.nexts.size(); ++i) {
            if (i) out += '|';
            out += e.nexts[i].first;
            if (e.nexts[i].second != 1) out.append("*").append(std::to_string(e.nexts[i].second));
        }
        if (e.frames >= 0) out.append("\t=").append(std::to_string(e.frames));
        if (e.prepared) out.append("\t!");
        for (const std::string& p : e.pictures) {
            const bool sometimes = std::find(e.awaited.begin(), e.awaited.end(), p) == e.awaited.end();
            out.append(sometimes ? "\t?" : "\t").append(p);
        }
        out += '\n';
    }
    return out;
}

ScenePicturePlan& scenePicturePlan() {
    static ScenePicturePlan plan;
    return plan;
}

std::string sceneKeyOf(const Scene& scene) {
    return keyFunction() ? keyFunction()(scene) : sceneClassName(scene);
}

std::string sceneClassName(const Scene& scene) {
    // The scene's first child is the game's own layer, whose class names the screen.
    return className(scene.children().empty() ? static_cast<const Node&>(scene) : *scene.children().front());
}

void setSceneKeyFunction(std::function<std::string(const Scene&)> key) {
    keyFunction() = std::move(key);
}

} // namespace eng
