#include "screens/LanguageSelection.h"

#include "app/globals.h"
#include "app/host.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/files.h"
#include "engine/plist.h"
#include "engine/settings_store.h"
#include "engine/sprite.h"
#include "engine/touch.h"
#include "screens/HelloWorld.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

// The string table as the file found now holds it.
const eng::PlistValue& stringTable() {
    static constexpr const char* kFile = "BrimlabLevel.plist";
    struct Read {
        std::filesystem::path path;
        std::filesystem::file_time_type time;
        std::uintmax_t size = 0;
        eng::PlistValue table;
    };
    static std::optional<Read> read;
    static eng::PlistValue none;
    const std::optional<std::filesystem::path> path = eng::resolveQuietly(kFile);
    std::error_code timeError, sizeError;
    const auto time =
        path ? std::filesystem::last_write_time(*path, timeError) : std::filesystem::file_time_type{};
    const std::uintmax_t size = path ? std::filesystem::file_size(*path, sizeError) : 0;
    if (!path || timeError || sizeError) {
        // Not there (or unreadable): read as ever, which logs why.
        read.reset();
        none = eng::loadPlist(kFile);
        return none;
    }
    if (!read || read->path != *path || read->time != time || read->size != size)
        read = Read{*path, time, size, eng::loadPlist(kFile)};
    return read->table;
}

} // namespace

std::string TessikMultiLanguageString(std::string_view key) {
    const eng::PlistValue& table = stringTable();
    const eng::PlistValue* entry = table.find(key);
    if (!entry) return std::string(key);
    size_t index = LanguageID >= 0 && LanguageID <= 10 ? size_t(LanguageID) : 10;
    const eng::PlistValue& text = (*entry)[index];
    if (text.isString()) return text.asString();
    const eng::PlistValue& english = (*entry)[size_t(10)];
    if (english.isString()) return english.asString();
    return std::string(key);
}

namespace {

// Where a closed or used overlay is sent: far outside the window.
constexpr eng::Vec2 kFarAway{564654592.0f, 56456456.0f};

struct Place {
    float x, y;
};
constexpr Place kLanguagePlaces[11] = {{269, 594}, {440, 594}, {605, 594}, {765, 594}, {269, 393}, {440, 393},
                                       {605, 393}, {765, 393}, {269, 201}, {440, 201}, {605, 201}};

// The overlay's menus are asked for touches before those of the screen below (whose menus were made
// earlier), as the topmost menus must be.
constexpr int kOverlayMenuPriority = eng::TouchDispatcher::kMenuPriority - 1;

std::shared_ptr<eng::Menu> overlayMenu(std::shared_ptr<eng::MenuItem> item) {
    auto menu = eng::Menu::createWithItems(std::move(item));
    menu->setTouchMode(eng::Layer::TouchMode::OneByOne, kOverlayMenuPriority, true);
    return menu;
}

} // namespace

std::shared_ptr<LanguageSelection> LanguageSelection::create() {
    auto layer = std::make_shared<LanguageSelection>();
    layer->init();
    return layer;
}

bool LanguageSelection::init() {
    open_ = true;
    multi_lang_open = true;
    TessikPromotion_HideMoreButton();
    TessikPromotion_ShowHomeScreenPopup(false);
    // The overlay's own touch handlers do nothing; its background item takes the touches.
    setTouchEnabled(true);

    winSize_ = eng::Director::get().winSize();
    horizontal_ = winSize_.width / 1024;
    vertical_ = winSize_.height / 768;
    const float u = (horizontal_ + vertical_) / 2;
    auto action = [this](eng::MenuItem* item) { Button_TouchMethod(item); };

    // Among menus of one priority the first made is asked first; the background item covers the whole window,
    // so the close and language menus are made before it.
    closeItem_ = eng::MenuItemImage::create("PopUp_Close.png", "PopUp_Close.png", action);
    closeItem_->setTag(kCloseTag);
    closeItem_->setScale(u);
    closeMenu_ = overlayMenu(closeItem_);
    closeMenu_->setPosition(880 * horizontal_, 675 * vertical_);

    for (int id = 0; id <= 10; ++id) {
        char file[32];
        std::snprintf(file, sizeof file, "Language_%d.png", id);
        languageItems_[id] = eng::MenuItemImage::create(file, file, action);
        languageItems_[id]->setTag(id);
        languageItems_[id]->setScale(0.6f * u);
        languageMenus_[id] = overlayMenu(languageItems_[id]);
        languageMenus_[id]->setPosition(kLanguagePlaces[id].x * horizontal_,
                                        kLanguagePlaces[id].y * vertical_);
    }

    backgroundItem_ = eng::MenuItemImage::create("PopUp_Bg.png", "PopUp_Bg.png", action);
    backgroundItem_->setTag(kBackgroundTag);
    backgroundItem_->setScale(horizontal_ * (isIphone5 == 1 ? 1.2f : 1.0f), vertical_);
    auto box = eng::Sprite::create("PopUp_Box.png");
    eng::Size bg = backgroundItem_->contentSize();
    box->setPosition(bg.width / 2, bg.height / 2);
    box->setRotation(90);
    backgroundItem_->addChild(box);
    backgroundMenu_ = overlayMenu(backgroundItem_);
    backgroundMenu_->setPosition(winSize_.width / 2, winSize_.height / 2);

    addChild(backgroundMenu_);
    addChild(closeMenu_);
    for (auto& m : languageMenus_)
        addChild(m);
    return true;
}

void LanguageSelection::Button_TouchMethod(eng::MenuItem* item) {
    const int tag = item->tag();
    if (tag == kCloseTag) {
        eng::audio().playEffect("other button.mp3");
        if (isFromMainScreen) {
            TessikPromotion_ShowHomeScreenPopup(true);
            isFromMainScreen = false;
        } else {
            TessikPromotion_ShowHomeScreenPopup(false);
        }
        scheduleOnce(
            "EnableAllButtons", [this] { EnableAllButtons(); }, 2.0f);
        TessikPromotion_ShowMoreButton();
        setPosition(kFarAway);
    } else if (tag >= 0 && tag <= 10) {
        LanguageID = tag;
        eng::audio().playEffect("other button.mp3");
        eng::SettingsStore& store = eng::settings();
        // One save for both keys: a stop between two saves would leave the flag without its language.
        store.setBool("IsLocalAppLanguage", true);
        store.setInt("MyMultiLanguageID", tag);
        // The title in that language is made below: its words are decoded on the workers meanwhile (the save
        // waits for the disk), instead of one after another when it asks for them.
        HelloWorld::prepare();
        store.flush();
        setPosition(kFarAway);
        TessikPromotion_ShowMoreButton();
        // multi_lang_open stays set: the new title screen clears it 2 s after it is made.
        eng::Director::get().replaceScene(HelloWorld::scene());
        demoClass::My_LanguageCodeIs(LanguageID);
    }
}

void LanguageSelection::EnableAllButtons() {
    multi_lang_open = false;
    open_ = false;
}

void LanguageSelection::focusItems(std::vector<FocusItem>& out) const {
    for (int id = 0; id <= 10; ++id)
        if (auto item = usableItem(languageMenus_[id].get(), languageItems_[id].get())) {
            item->preferred = id == LanguageID;
            out.push_back(*item);
        }
    if (auto item = usableItem(closeMenu_.get(), closeItem_.get())) out.push_back(*item);
}
