// Collects what the engine logs while it is alive, instead of printing it.
#pragma once

#include "engine/log.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// Puts its own sink in place of the engine's log sink and keeps every line until it is destroyed,
// when the earlier sink returns. Nested captures must therefore end in reverse order of their
// creation.
class LogCapture {
  public:
    struct Line {
        eng::log::Level level;
        std::string text;
    };

    LogCapture() {
        // setSink() hands back the sink it replaces, which the destructor needs.
        previous_ = eng::log::setSink([this](eng::log::Level level, std::string_view text) {
            lines_.push_back(Line{level, std::string(text)});
        });
    }
    ~LogCapture() { eng::log::setSink(std::move(previous_)); }
    // The installed sink holds `this`, so a copy would not receive lines.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // Lines whose text contains `needle`.
    std::size_t count(std::string_view needle) const {
        return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) {
            return l.text.find(needle) != std::string::npos;
        }));
    }
    bool contains(std::string_view needle) const { return count(needle) > 0; }
    void clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    eng::log::Sink previous_;
};

} // namespace test
