// The narration heard in the child's language, its caption, and hearing it again.
//
// The narrator sits between the game and the audio engine (eng::VoiceAudio): every sound the game plays is
// looked for in the current language's voice set first, then in the English one, by the name the game asks
// for. A sound that has a caption in the language's caption table (voices/CODE/captions.txt among the assets)
// is a narration: the last one that started is remembered, its caption is shown while captions are on, and R
// or a tap on the caption strip plays it again.
//
// The caption strip is a soft translucent band along the bottom edge (along the top when an enabled menu
// item, a tool the child must touch, lies under the bottom band), with the text in the game's rounded font,
// shaped and right to left where the language is. It shows for as long as the narration plays: until its
// spoken length has passed in game time, or until it is stopped (a SoundAction that ends, a scene that stops
// every effect). Captions are off unless --captions or the key C turns them on. The strip takes no touches
// away from the game: a tap on it is seen, never swallowed.
#pragma once

#include "engine/app.h"
#include "engine/voices.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

class CaptionStrip;

class Narrator final : public eng::FrameObserver {
  public:
    struct Caption {
        float seconds = 0; // the spoken length; 0: not known
        std::string text;
    };

    static Narrator& get();

    // Puts the voice lookup in front of the installed audio engine (once; the program calls it before the
    // first frame).
    void install();
    eng::VoiceAudio& voices() { return voices_; }

    void setCaptions(bool on);
    bool captionsOn() const { return captionsOn_; }
    // Plays the last narration again, unless a finger is down (a tool being carried). True when it did.
    bool repeat(std::size_t ownTouches = 0);
    // The keys of the desktop: C turns captions on and off, R repeats.
    void onKey(char key);

    // The last narration that started: the name the game asked for, and the code of the voice set it came
    // from (empty when none started yet).
    const std::string& lastFile() const { return lastFile_; }
    const std::string& lastVoice() const { return lastVoice_; }
    // The caption shown now (empty when none is).
    std::string captionShown() const;

    // The caption of `file` in language `code`, from that language's caption table; nullptr when it has none.
    const Caption* caption(const std::string& code, std::string_view file);
    // The language code of the game's current language id (English for any other id).
    static std::string languageCode(int languageId);

    void beforeFrame() override;
    // Forgets what was played, the loaded tables and the installation (for tests).
    void reset();

  private:
    Narrator();
    void started(const eng::VoiceAudio::Started& s);
    void stopped(unsigned id);
    void showCaption();

    eng::VoiceAudio voices_;
    bool installed_ = false;
    bool captionsOn_ = false;
    std::map<std::string, std::map<std::string, Caption, std::less<>>, std::less<>> tables_;
    std::string lastFile_, lastVoice_, language_;
    unsigned lastId_ = 0;
    bool playing_ = false; // the last narration has neither ended nor been stopped
    double endsAt_ = 0;    // game time at which it ends (0: unknown)
    std::weak_ptr<CaptionStrip> strip_;
};
