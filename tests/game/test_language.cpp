// Languages: the device-language table, the text lookup, and the overlay opened from the title and the map.
#include "app/SplashScreen.h"
#include "app/parents.h"
#include "engine/label.h"
#include "frontend_fixture.h"
#include "screens/HelloWorld.h"
#include "screens/LanguageSelection.h"
#include "screens/Levelscreen.h"
#include "screens/SaveNotice.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace {

using frontend::FrontEnd;
using frontend::localDate;

// Codes go through two steps, code to device id and device id to game language. "pt" has its own
// device id 38 but no game language, so it ends on English, 10. An unknown code already falls to
// device id 13 in the first step. The lookup is case-sensitive: "ZH" counts as unknown.
TEST(DeviceLanguageTest, CodesGiveDeviceIdsAndGameLanguages) {
    struct Case {
        const char* code;
        int deviceId;
        int languageId;
    };
    const Case cases[] = {
        {"zh", 54, 0},  {"fr", 19, 1},  {"de", 10, 2},  {"es", 15, 3}, {"ru", 41, 4},  {"ko", 29, 5},
        {"ja", 26, 6},  {"nl", 34, 7},  {"ar", 2, 8},   {"hi", 21, 9}, {"en", 13, 10}, {"ad", 0, 10},
        {"pt", 38, 10}, {"uk", 51, 10}, {"xx", 13, 10}, {"", 13, 10},  {"ZH", 13, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(deviceIdForCode(c.code), c.deviceId) << c.code;
        EXPECT_EQ(languageIdForDeviceId(deviceIdForCode(c.code)), c.languageId) << c.code;
        // Device id 13 is the one id that gives English and still counts as a game language. 38,
        // 51 and 0 give English as a fallback and do not count.
        EXPECT_EQ(isGameDeviceId(c.deviceId), c.languageId != 10 || c.deviceId == 13) << c.code;
    }
}

// The code ends at the first of '_', '-', '@' or '.', and is put in lower case. "C" and "POSIX"
// name no language and give an empty code.
TEST(DeviceLanguageTest, LocaleNamesGiveTheirLanguageCode) {
    EXPECT_EQ(languageCodeOfLocale("pt_BR.UTF-8"), "pt");
    EXPECT_EQ(languageCodeOfLocale("zh-Hans"), "zh");
    EXPECT_EQ(languageCodeOfLocale("DE_de"), "de");
    EXPECT_EQ(languageCodeOfLocale("sr@latin"), "sr");
    EXPECT_EQ(languageCodeOfLocale("C.UTF-8"), "");
    EXPECT_EQ(languageCodeOfLocale("POSIX"), "");
}

// Two or three letters pass, with or without a locale suffix; one or four do not. The whole string
// is checked and not just its start, as the trailing line break after "en_US" shows. "ZH" passes
// here although the device table does not know it in capitals.
TEST(DeviceLanguageTest, OnlyLanguageCodesAreTakenForTheCommandLine) {
    for (const char* good : {"fr", "en", "pt", "fil", "ZH", "pt_BR.UTF-8", "zh-Hans", "sr@latin"})
        EXPECT_TRUE(isLanguageCode(good)) << good;
    for (const char* bad : {"", "f", "fren", "--headless", "12", "fr/../x", "fr BR", "C", "en_US\n",
                            "abcdefghijklmnopqrstuvwxyz0123456789"})
        EXPECT_FALSE(isLanguageCode(bad)) << bad;
}

// Sets environment variables for one test and puts them back.
class EnvironmentGuard {
  public:
    // Only the first call for a name saves the old value, so setting the same variable twice still
    // restores what stood there before the test. A null value removes the variable.
    void set(const char* name, const char* value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may no longer hold
            // after a later setenv or unsetenv.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that was not set before is removed again, not left behind as an empty one.
    ~EnvironmentGuard() {
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

  private:
    // An empty optional means the variable did not exist, which differs from one that was set to
    // an empty string.
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DeviceLanguageTest, TheSystemLocaleUnlessAnOverrideIsSet) {
    EnvironmentGuard env;
    // These are cleared first because values from the machine running the test could otherwise
    // decide in place of LANG.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        env.set(name, nullptr);
    env.set("LANG", "fr_FR.UTF-8");
    setDeviceLanguageOverride("");
    EXPECT_EQ(deviceLanguageCode(), "fr");
    EXPECT_EQ(deviceLanguageId(), 19);
    // Without LANG and LANGUAGE the system has no preferred locale; LC_ALL is read then.
    env.set("LANG", nullptr);
    env.set("LC_ALL", "ru_RU.UTF-8");
    EXPECT_EQ(deviceLanguageCode(), "ru");
    // LC_ALL still says Russian here, so the answer "ja" shows that the override goes before the
    // environment.
    setDeviceLanguageOverride("ja_JP");
    EXPECT_EQ(deviceLanguageCode(), "ja");
    setDeviceLanguageOverride("");
}

class TextLookupTest : public FrontEnd {};

TEST_F(TextLookupTest, ReadsTheCurrentLanguageOrFallsBack) {
    struct Case {
        int languageId;
        const char* key;
        const char* text;
    };
    // Each text carries the number of the slot it came from, so "Jug #10" for id 11 shows that the
    // English slot was read. A negative id reads English as well.
    const Case cases[] = {
        {0, "Beaker", "Beaker #0"},
        {5, "Jug", "Jug #5"},
        {10, "Jug", "Jug #10"},
        // 11 and above read English; so does the provisional device id 13.
        {11, "Jug", "Jug #10"},
        {13, "Jug", "Jug #10"},
        {-1, "Jug", "Jug #10"},
        // A key the table lacks is shown as it is.
        {3, "Missing key", "Missing key"},
        // A short entry gives its string where it has one, else the key (it has no English).
        {1, "Short", "S1"},
        {7, "Short", "Short"},
        // A slot without a string gives the English one.
        {5, "Gap", "G10"},
    };
    for (const Case& c : cases) {
        // The lookup takes its language from this global, not from an argument.
        LanguageID = c.languageId;
        EXPECT_EQ(TessikMultiLanguageString(c.key), c.text) << c.languageId << " " << c.key;
    }
}

// The table is read once, and again whenever the file found changes: rewritten in place, or another file
// found first on the search path, or none at all.
TEST_F(TextLookupTest, AChangedTableIsReadAgain) {
    LanguageID = 10;
    EXPECT_EQ(TessikMultiLanguageString("Jug"), "Jug #10");
    // Ten filler strings take slots 0 to 9, so the word given lands in slot 10, the one LanguageID
    // reads here.
    auto table = [](const char* english) {
        std::string strings;
        for (int id = 0; id < 10; ++id)
            strings += "<string>x</string>";
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>") +
               "<key>Jug</key><array>" + strings + "<string>" + english +
               "</string></array></dict></plist>\n";
    };
    assets.write("BrimlabLevel.plist", table("Pitcher"));
    EXPECT_EQ(TessikMultiLanguageString("Jug"), "Pitcher");
    // The new table has no "Beaker". Getting the key back shows that the old table was replaced as
    // a whole, not merged with the new one.
    EXPECT_EQ(TessikMultiLanguageString("Beaker"), "Beaker");
    test::TempDir other;
    other.write("BrimlabLevel.plist", table("Carafe jug"));
    // The first directory still holds the "Pitcher" table. The new root goes in front of it, so
    // its file is the one found.
    eng::prependAssetRoot(other.path());
    EXPECT_EQ(TessikMultiLanguageString("Jug"), "Carafe jug");
    eng::setAssetSearchPath({});
    EXPECT_EQ(TessikMultiLanguageString("Jug"), "Jug");
}

TEST_F(TextLookupTest, WithoutATableEveryKeyIsItself) {
    eng::setAssetSearchPath({});
    LanguageID = 2;
    EXPECT_EQ(TessikMultiLanguageString("Beaker"), "Beaker");
}

// Opens the language overlay from either of its two screens. The opening helpers use ASSERT_NE,
// which on failure leaves only the helper: the calling test goes on, with the failure recorded.
class OverlayTest : public FrontEnd {
  protected:
    // The title screen's language button, once its entrance is over.
    void openFromTitle() {
        show(HelloWorld::scene());
        harness->advance(2.5f);
        harness->tap({945, 685});
        ASSERT_NE(screen<LanguageSelection>(), nullptr);
    }
    void openFromMap() {
        show(Levelscreen::scene());
        harness->advance(1.1f);
        harness->tap({750, 709});
        ASSERT_NE(screen<LanguageSelection>(), nullptr);
    }
    // The design point of language id's button.
    static eng::Vec2 button(int id) {
        // Ids fill a grid of four columns row by row. Id 6 is column 6 % 4 = 2 and row 6 / 4 = 1,
        // so (605, 393). An id must lie in 0 to 11 to stay inside the arrays.
        const float xs[4] = {269, 440, 605, 765}, ys[3] = {594, 393, 201};
        return {xs[id % 4], ys[id / 4]};
    }
    std::string titleImage() const {
        // Without a title screen, or with one that has no images, the result is an empty string,
        // so a comparison fails with a readable message instead of a crash.
        auto* title = screen<HelloWorld>();
        return title && !title->titleImages().empty() ? title->titleImages().front()->fileName() : "";
    }
};

TEST_F(OverlayTest, OpeningFromTheTitleTellsTheHost) {
    show(HelloWorld::scene());
    harness->advance(2.5f);
    // Marked after the title has come in, so its own calls and sounds stay out of the lists below.
    size_t mark = host.mark(), sounds = audio.mark();
    harness->tap({945, 685});
    EXPECT_EQ(host.methods(mark),
              (std::vector<std::string>{"mainScreenFalse", "hideMore", "mainScreenFalse"}));
    EXPECT_TRUE(multi_lang_open && isFromMainScreen && isPopup);
    EXPECT_EQ(effectsPlayedSince(sounds), std::vector<std::string>{"other button.mp3"});
    // multi_hello is a weak pointer: it finds the overlay while it lives but does not keep it
    // alive.
    auto overlay = multi_hello.lock();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->zOrder(), 1000);
    for (int id = 0; id <= 10; ++id)
        EXPECT_TRUE(harness->shown("Language_" + std::to_string(id) + ".png")) << id;
}

TEST_F(OverlayTest, ADeviceLanguageHoldsUntilTheChildChooses) {
    struct Case {
        const char* device;
        int languageId;
        const char* firstTitleImage;
    };
    const Case cases[] = {
        {"pt", 10, "Title_10_3.png"}, // English: the words 3 and 4, then the letters
        {"zh", 0, "Title_0_2.png"},
        {"hi", 9, "Title_9_2.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        // A fresh store holds no choice from the previous case, so the device's language decides
        // again.
        store = std::make_unique<eng::SettingsStore>();
        // The engine is given a plain pointer, so it has to be set again each time the store is
        // replaced.
        eng::setSettings(store.get());
        setDeviceLanguageOverride(c.device);
        launch(localDate(2023, 5, 5));
        harness->advance(1.1f);
        ASSERT_NE(screen<HelloWorld>(), nullptr);
        EXPECT_EQ(LanguageID, c.languageId);
        EXPECT_EQ(titleImage(), c.firstTitleImage);
    }

    // The child picks German; later launches keep it whatever the device says.
    harness->advance(2.5f);
    harness->tap({945, 685});
    harness->tap(button(2));
    harness->step();
    EXPECT_EQ(LanguageID, 2);
    EXPECT_EQ(titleImage(), "Title_2_2.png");
    // Russian would give 4. The store is kept this time, so the German choice is still in it and
    // wins over the device.
    setDeviceLanguageOverride("ru");
    launch(localDate(2023, 5, 6));
    harness->advance(1.1f);
    EXPECT_EQ(LanguageID, 2);
    EXPECT_EQ(titleImage(), "Title_2_2.png");
}

// The id is kept as stored, 11, and not brought into range. Only the pictures and texts fall back
// to 10.
TEST_F(OverlayTest, AStoredIdAboveTenShowsTheEnglishTitle) {
    store->setBool("IsLocalAppLanguage", true);
    store->setInt("MyMultiLanguageID", 11);
    show(HelloWorld::scene());
    harness->step();
    EXPECT_EQ(LanguageID, 11);
    EXPECT_EQ(titleImage(), "Title_10_3.png");
    EXPECT_NE(harness->sprite("Title_10_Letter7.png"), nullptr);
    EXPECT_EQ(TessikMultiLanguageString("Jug"), "Jug #10");
}

TEST_F(OverlayTest, ChoosingALanguageStoresItAndRebuildsTheTitle) {
    openFromTitle();
    // Marked after the overlay is open, so the sound and the host calls of opening it are left
    // out.
    size_t mark = host.mark(), sounds = audio.mark();
    harness->tap(button(6));
    harness->step();
    EXPECT_EQ(LanguageID, 6);
    EXPECT_TRUE(store->getBool("IsLocalAppLanguage"));
    EXPECT_EQ(store->getInt("MyMultiLanguageID"), 6);
    EXPECT_FALSE(store->dirty()) << "both keys are flushed";
    EXPECT_EQ(effectsPlayedSince(sounds).front(), "other button.mp3");
    // The overlay's calls, the new title's own, and last the chosen language.
    const std::vector<HostCall> expected = {{"showMore", ""},
                                            {"mainScreenTrue", ""},
                                            {"showMore", ""},
                                            {"call_multilang", "6"},
                                            {"sendScreen", "Brimlab_HelloWorld"},
                                            {"call_multilang", "6"}};
    // Names, arguments and order must all match, so a call added to the overlay's closing or to
    // the title's start has to be added to the list too.
    EXPECT_EQ(host.callsSince(mark), expected);
    ASSERT_NE(screen<HelloWorld>(), nullptr);
    // The overlay goes with the old title; the new one starts without it.
    EXPECT_EQ(screen<LanguageSelection>(), nullptr);
    EXPECT_EQ(titleImage(), "Title_6_2.png");
}

TEST_F(OverlayTest, AfterAChoiceTheTitleIgnoresItsButtonsForTwoSeconds) {
    openFromTitle();
    harness->tap(button(1));
    harness->advance(1.5f);
    EXPECT_TRUE(multi_lang_open);
    // 1.5 s after the choice multi_lang_open is still set and the title's language button does
    // nothing. After 0.6 s more, past the 2 s, the flag is clear and the same tap opens the
    // overlay.
    harness->tap({945, 685});
    EXPECT_EQ(screen<LanguageSelection>(), nullptr);
    harness->advance(0.6f);
    ASSERT_FALSE(multi_lang_open);
    harness->tap({945, 685});
    EXPECT_NE(screen<LanguageSelection>(), nullptr);
}

TEST_F(OverlayTest, TheBackKeyRightAfterAChoiceFindsNoOverlay) {
    openFromTitle();
    harness->tap(button(4));
    harness->advance(0.5f); // the old title and its overlay are gone; the flag is still set
    ASSERT_TRUE(multi_lang_open);
    EXPECT_TRUE(multi_hello.expired());
    size_t mark = host.mark();
    // The key acts on the flag, which outlives the overlay here. It must therefore cope with an
    // expired multi_hello, and still clear the flag and make the host calls.
    harness->back();
    EXPECT_FALSE(multi_lang_open);
    EXPECT_EQ(host.methods(mark), (std::vector<std::string>{"mainScreenTrue", "showMore"}));
    EXPECT_NE(screen<HelloWorld>(), nullptr);
}

// isFromMainScreen is false here, yet the choice still leads to the title and not back to the map.
TEST_F(OverlayTest, ChoosingFromTheMapEndsOnTheTitle) {
    openFromMap();
    EXPECT_FALSE(isFromMainScreen);
    harness->tap(button(3));
    harness->step();
    EXPECT_NE(screen<HelloWorld>(), nullptr);
    EXPECT_EQ(screen<Levelscreen>(), nullptr);
    EXPECT_EQ(LanguageID, 3);
}

TEST_F(OverlayTest, ClosingAsksForTheHomePopupOnlyOnTheTitle) {
    struct Case {
        bool fromTitle;
        const char* popupCall;
    };
    for (const Case& c : {Case{true, "mainScreenTrue"}, Case{false, "mainScreenFalse"}}) {
        SCOPED_TRACE(c.fromTitle ? "title" : "map");
        if (c.fromTitle)
            openFromTitle();
        else
            openFromMap();
        // Taken after the overlay has opened, since opening makes host calls of its own.
        size_t mark = host.mark();
        // Where the close button overlaps the screen's own language button, the overlay's button wins.
        harness->tap({910, 675});
        EXPECT_EQ(host.methods(mark), (std::vector<std::string>{c.popupCall, "showMore"}));
        // The flag is cleared whichever screen the overlay came from, so nothing of the title case
        // reaches the map case.
        EXPECT_FALSE(isFromMainScreen);
        // Moved away but still there; the screen below stays locked for 2 s.
        auto* overlay = screen<LanguageSelection>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_FALSE(harness->shown("PopUp_Bg.png"));
        // 1.9 s is still inside the lock; with 0.2 s more the 2 s have passed.
        harness->advance(1.9f);
        EXPECT_TRUE(multi_lang_open);
        harness->advance(0.2f);
        EXPECT_FALSE(multi_lang_open);
        // The pointer was fetched before the wait, so this relies on the closed overlay staying
        // alive on its screen after the lock ends.
        EXPECT_FALSE(overlay->isOpen());
    }
}

TEST_F(OverlayTest, TheBackgroundTakesTouchesAndDoesNothing) {
    openFromTitle();
    size_t mark = host.mark();
    harness->tap({100, 100});
    // This point lies between the columns at 440 and 605 and the rows at 594 and 393, so it meets
    // the panel and no language button.
    harness->tap({512, 500});
    EXPECT_TRUE(host.methods(mark).empty());
    EXPECT_TRUE(multi_lang_open);
    EXPECT_NE(screen<LanguageSelection>(), nullptr);
}

// Placeholder pictures and texts; records what is handed on to be made ahead, and what is asked for that was
// not handed on before it.
class AheadRecorder final : public eng::GraphicsBackend {
  public:
    std::shared_ptr<eng::Texture> texture(std::string_view name) override {
        asked.emplace_back(name);
        // The check is made at the moment of asking. A picture handed on later stays in
        // askedFirst, which is how a wrong order is caught.
        if (!has(preparedPictures, std::string(name))) askedFirst.emplace_back(name);
        return std::make_shared<eng::Texture>(std::string(name), 64, 64);
    }
    std::shared_ptr<eng::Texture> text(const eng::LabelSpec& spec) override {
        texts.push_back(spec);
        return std::make_shared<eng::Texture>(spec.text, int(spec.size) * 5, int(spec.size));
    }
    // Measuring counts as using a text, the same as making it. For whole sizes both give the same
    // measure: size 20 is 100 by 20.
    eng::Size textSize(const eng::LabelSpec& spec) override {
        texts.push_back(spec);
        return {spec.size * 5, spec.size};
    }
    void prepareText(const eng::LabelSpec& spec, bool) override { preparedTexts.push_back(spec); }
    void preparePictures(const std::vector<std::string>& names) override {
        preparedPictures.insert(preparedPictures.end(), names.begin(), names.end());
    }
    // Assigning a new recorder empties all the lists in place, so the harness that shares this
    // object sees the change.
    void clear() { *this = AheadRecorder(); }
    template <class T> static bool has(const std::vector<T>& all, const T& one) {
        return std::find(all.begin(), all.end(), one) != all.end();
    }
    std::vector<std::string> asked, askedFirst, preparedPictures;
    std::vector<eng::LabelSpec> texts, preparedTexts;
};

// Choosing a language hands the new title's pictures (its words in that language first) and its notice's
// text on before the title is made in the same frame: everything it asks for was handed on, and nothing
// handed on goes unused.
TEST_F(OverlayTest, ChoosingALanguageHandsTheNewTitleOnBeforeItIsMade) {
    struct Case {
        bool fromMap;
        int language;
        int sound;
        const char* firstWord;
    };
    for (const Case c : {Case{false, 6, 1, "Title_6_2.png"}, Case{true, 3, 1, "Title_3_2.png"},
                         Case{true, 10, 0, "Title_10_3.png"}, Case{false, 0, 0, "Title_0_2.png"}}) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << (c.fromMap ? " from the map" : ""));
        resetGlobals();
        store = std::make_unique<eng::SettingsStore>();
        eng::setSettings(store.get());
        auto recorder = std::make_shared<AheadRecorder>();
        // The old harness is destroyed first. Without this line the new one would be built while
        // the old one still lives, as the assignment below frees the old one last.
        harness.reset();
        harness = std::make_unique<eng::Harness>(recorder);
        is_Sound_on = c.sound;
        if (c.fromMap)
            openFromMap();
        else
            openFromTitle();
        // Drops what the first screen and the overlay asked for and handed on, so that the lists
        // hold only what the choice causes.
        recorder->clear();
        // No step follows the tap: the new title must already be the current screen when the tap
        // returns.
        harness->tap(button(c.language));
        auto* title = screen<HelloWorld>();
        ASSERT_NE(title, nullptr);
        // An empty list would let the loops below pass without checking anything; the check on
        // texts further down does the same.
        ASSERT_FALSE(recorder->preparedPictures.empty());
        EXPECT_EQ(recorder->preparedPictures.front(), c.firstWord);
        EXPECT_TRUE(recorder->askedFirst.empty())
            << testing::PrintToString(recorder->askedFirst) << " asked for, not handed on";
        // The other direction: together with askedFirst being empty, the pictures handed on and
        // those asked for are the same set.
        for (const std::string& name : recorder->preparedPictures)
            EXPECT_TRUE(AheadRecorder::has(recorder->asked, name)) << name << " handed on, never asked for";
        for (const auto& image : title->titleImages())
            EXPECT_TRUE(AheadRecorder::has(recorder->preparedPictures, image->fileName()))
                << image->fileName();
        ASSERT_FALSE(recorder->texts.empty());
        for (const eng::LabelSpec& spec : recorder->texts)
            EXPECT_TRUE(AheadRecorder::has(recorder->preparedTexts, spec)) << spec.text << " not handed on";
        for (const eng::LabelSpec& spec : recorder->preparedTexts)
            EXPECT_TRUE(AheadRecorder::has(recorder->texts, spec)) << spec.text << " handed on, never made";
        EXPECT_EQ(LanguageID, c.language);
    }
}

// The splash hands the title that follows it on at its start, its words in the language the title settles on
// (the device's, or the child's stored choice) first.
TEST_F(OverlayTest, TheSplashHandsTheTitleOnASecondAhead) {
    struct Case {
        const char* device;
        int stored; // -1: no choice stored
        const char* firstWord;
    };
    for (const Case c : {Case{"ja", -1, "Title_6_2.png"}, Case{"en", -1, "Title_10_3.png"},
                         Case{"ja", 3, "Title_3_2.png"}}) {
        SCOPED_TRACE(testing::Message() << c.device << ", stored " << c.stored);
        resetGlobals();
        store = std::make_unique<eng::SettingsStore>();
        eng::setSettings(store.get());
        // Both keys are written, the flag as well as the id, as the overlay does when a language
        // is chosen.
        if (c.stored >= 0) {
            store->setBool("IsLocalAppLanguage", true);
            store->setInt("MyMultiLanguageID", c.stored);
        }
        setDeviceLanguageOverride(c.device);
        auto recorder = std::make_shared<AheadRecorder>();
        harness.reset();
        harness = std::make_unique<eng::Harness>(recorder);
        show(SplashScreen::scene());
        harness->step();
        ASSERT_GT(recorder->preparedPictures.size(), 1u);
        EXPECT_EQ(recorder->preparedPictures.front(), c.firstWord);
        // Only the splash's own requests are dropped. A full clear() would also lose what was
        // handed on in the first step, which the checks below need.
        recorder->askedFirst.clear();
        const size_t before = recorder->asked.size();
        harness->advance(1.1f);
        ASSERT_NE(screen<HelloWorld>(), nullptr);
        EXPECT_EQ(titleImage(), c.firstWord);
        EXPECT_TRUE(recorder->askedFirst.empty())
            << testing::PrintToString(recorder->askedFirst) << " asked for, not handed on";
        // The part of the list after the splash's requests, so that a picture the splash itself
        // used does not count as used by the title.
        const std::vector<std::string> titleAsked(recorder->asked.begin() + std::ptrdiff_t(before),
                                                  recorder->asked.end());
        for (const std::string& name : recorder->preparedPictures)
            EXPECT_TRUE(AheadRecorder::has(titleAsked, name)) << name << " handed on, never asked for";
        // texts was not emptied, so a text made by the splash would have to be handed on as well.
        for (const eng::LabelSpec& spec : recorder->texts)
            EXPECT_TRUE(AheadRecorder::has(recorder->preparedTexts, spec)) << spec.text << " not handed on";
    }
}

// A language the grown-ups hold wins over the child's choice, for what is handed on as for the title.
TEST_F(OverlayTest, TheTitleHandedOnIsTheOneTheLanguageLockShows) {
    auto recorder = std::make_shared<AheadRecorder>();
    harness.reset();
    harness = std::make_unique<eng::Harness>(recorder);
    ParentCorner::get().reset();
    // French is game language 1, while both the store and the global say 3. Each "Title_1_2.png"
    // below therefore comes from the lock.
    ParentCorner::get().addOverride("language", "fr");
    ParentCorner::get().load(data.path());
    store->setBool("IsLocalAppLanguage", true);
    store->setInt("MyMultiLanguageID", 3);
    LanguageID = 3;
    HelloWorld::prepare();
    // Checked before the title is shown, since the title itself may set the global.
    EXPECT_EQ(LanguageID, 3) << "handing on changes no language";
    show(HelloWorld::scene());
    harness->step();
    // ParentCorner is one object shared by the whole process. It is reset before the first ASSERT,
    // so that a failure there cannot carry the lock into later tests.
    ParentCorner::get().reset();
    ASSERT_FALSE(recorder->preparedPictures.empty());
    EXPECT_EQ(recorder->preparedPictures.front(), "Title_1_2.png");
    EXPECT_EQ(titleImage(), "Title_1_2.png");
    EXPECT_TRUE(recorder->askedFirst.empty()) << testing::PrintToString(recorder->askedFirst);
}

// The built pictures and texts, drawn by the software renderer, with what is handed on ahead decoded on the
// workers, or dropped so that everything is made on the spot as before.
class WithoutAhead final : public eng::GraphicsBackend {
  public:
    // Forwards the calls that make or measure something. prepareText and preparePictures are not
    // overridden, so what is handed on never reaches the real backend.
    explicit WithoutAhead(std::shared_ptr<eng::GraphicsBackend> real) : real_(std::move(real)) {}
    std::shared_ptr<eng::Texture> texture(std::string_view name) override { return real_->texture(name); }
    std::shared_ptr<eng::Texture> text(const eng::LabelSpec& spec) override { return real_->text(spec); }
    eng::Size textSize(const eng::LabelSpec& spec) override { return real_->textSize(spec); }

  private:
    std::shared_ptr<eng::GraphicsBackend> real_;
};

// The title made after a choice on the map draws the same frames whether its pictures and text were handed on
// ahead or not.
TEST_F(OverlayTest, TheTitleHandedOnDrawsAsTheOneMadeOnTheSpot) {
    // frames[0] takes the run with the work done ahead, frames[1] the one without.
    std::vector<eng::SurfacePtr> frames[2];
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "handed on" : "on the spot");
        resetGlobals();
        store = std::make_unique<eng::SettingsStore>();
        eng::setSettings(store.get());
        // The order matters: the harness shares the graphics, and the graphics were made from the
        // renderer's SDL handle. Both must be gone before the renderer is replaced.
        harness.reset();
        graphics.reset();
        renderer = eng::SdlRenderer::createHeadless();
        ASSERT_NE(renderer, nullptr);
        graphics = std::make_shared<eng::SdlGraphics>(renderer->sdl());
        std::shared_ptr<eng::GraphicsBackend> backend = graphics;
        if (!ahead) backend = std::make_shared<WithoutAhead>(graphics);
        harness = std::make_unique<eng::Harness>(backend);
        // The same seed in both runs gives them the same random numbers, so these cannot make the
        // frames differ.
        eng::random().seed(11);
        openFromMap();
        harness->tap(button(3));
        ASSERT_NE(screen<HelloWorld>(), nullptr);
        ASSERT_GT(harness->sprite("Title_3_2.png")->contentSize().width, 64) << "the title was not built";
        // The first frame, the word coming in, the lower words sliding in, then at rest.
        for (float wait : {0.0f, 0.3f, 2.0f, 1.0f}) {
            // The waits add up: the frames are taken about 0, 0.3, 2.3 and 3.3 s after the tap,
            // four for each run.
            harness->advance(wait);
            eng::DrawList list;
            harness->director().draw(list);
            renderer->clear();
            renderer->submit(list);
            frames[ahead ? 0 : 1].push_back(renderer->capture());
            ASSERT_NE(frames[ahead ? 0 : 1].back(), nullptr);
        }
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    for (size_t k = 0; k < frames[0].size(); ++k) {
        const SDL_Surface &a = *frames[0][k], &b = *frames[1][k];
        // pitch is the length of a row in bytes, padding included, so h * pitch is the whole
        // buffer. Unequal sizes must stop the test here, or memcmp could read past the end of the
        // smaller one.
        ASSERT_EQ(a.h * a.pitch, b.h * b.pitch);
        EXPECT_EQ(std::memcmp(a.pixels, b.pixels, size_t(a.h) * size_t(a.pitch)), 0) << "frame " << k;
    }
}

} // namespace
