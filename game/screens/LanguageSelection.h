// The language overlay, opened over the title and selection screens, and the localized text lookup.
//
// Language ids: 0 Chinese, 1 French, 2 German, 3 Spanish, 4 Russian, 5 Korean, 6 Japanese, 7 Dutch, 8 Arabic,
// 9 Hindi, 10 English. They index the eleven strings of every entry of "BrimlabLevel.plist".
#pragma once

#include "engine/menu.h"
#include "engine/node.h"
#include "lab/KeyFocus.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The text of `key` in the language LanguageID, read from "BrimlabLevel.plist" (parsed again whenever the
// file found changes, its path, size or time; once otherwise: 70 KB of XML took some 0.3 ms a label). Ids 11
// and above read English (index 10). A key the table lacks gives the key itself; an entry without a string
// for the language gives its English string, or the key when it has none.
std::string TessikMultiLanguageString(std::string_view key);

class LanguageSelection : public eng::Layer {
  public:
    static constexpr int kBackgroundTag = 1000;
    static constexpr int kCloseTag = 1001;

    // A new overlay, laid out; the caller sets multi_lang_open, adds it at z order 1000 and remembers it.
    static std::shared_ptr<LanguageSelection> create();

    // The action of every item: close (1001), a language (0 to 10), the background (1000: nothing).
    void Button_TouchMethod(eng::MenuItem* item);
    // Clears multi_lang_open and the overlay's own open flag.
    void EnableAllButtons();

    bool isOpen() const { return open_; }
    // What the keys can use on the overlay: the eleven languages in id order (the current one first
    // highlighted), then the close button.
    void focusItems(std::vector<FocusItem>& out) const;

  private:
    bool init();

    eng::Size winSize_;
    float horizontal_ = 0, vertical_ = 0;
    std::shared_ptr<eng::MenuItemImage> backgroundItem_;
    std::shared_ptr<eng::Menu> backgroundMenu_;
    std::shared_ptr<eng::MenuItemImage> closeItem_;
    std::shared_ptr<eng::Menu> closeMenu_;
    std::shared_ptr<eng::MenuItemImage> languageItems_[11];
    std::shared_ptr<eng::Menu> languageMenus_[11];
    bool open_ = false;
};
