// Installed fonts through fontconfig, opened with SDL_ttf and cached.
#pragma once

#include "text/unicode.h"

#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <vector>

struct _FcCharSet;
struct _FcConfig;
struct _TTF_Font;

namespace eng::text {

// What a family name asks for: installed families to try in order, a weight (fontconfig scale) and a style
// class that chooses the fallback fonts of other scripts (serif text falls back to serif Arabic, and so on).
enum class StyleClass { Serif, Sans };
struct FontRequest {
    std::vector<std::string> families;
    int weight;
    StyleClass style;
};
FontRequest requestFor(std::string_view family);

struct FontFile {
    std::string path;
    int index = 0; // face index inside a collection (.ttc)
    std::string family;
    int weight = 0;
    _FcCharSet* charset = nullptr; // owned reference
    // A file whose face costs megabytes (a CJK collection: some 2.5 MB a face) is opened once and set to each
    // size in turn; a small one (some 0.2 MB a face) keeps one face per size, since setting a TrueType face
    // to another size runs its hinting program again (about a millisecond at the next text drawn).
    bool large = false;
};

// Fontconfig's start, the look-up of the game's own families and the opening of their fonts run on a worker
// thread from construction on; every call waits for it first, so that no font is ever used by two threads.
class FontLibrary {
  public:
    FontLibrary();
    ~FontLibrary(); // waits for the worker
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Font ids index the library's font list; -1 means none.
    int primary(std::string_view family);
    // A font that has `cp`, chosen for the script and language; -1 when no installed font has it.
    int fallback(std::string_view family, Script script, std::string_view lang, char32_t cp);
    bool covers(int font, char32_t cp) const;
    const FontFile& file(int font) const { return fonts_[static_cast<std::size_t>(font)]; }

    // The font at a pixel size, with synthetic bold when the request is bold and the file is not. A large
    // file's one face is set to the size asked for when it differs (which empties SDL_ttf's glyph cache of
    // that face): the pointer stays valid until the library goes, the size it is set to until the next call.
    _TTF_Font* open(int font, int pixelSize, bool wantBold);
    // Faces open now.
    std::size_t openFaceCount();

  private:
    void warmUp();
    void settle();
    int match(const std::vector<std::string>& families, int weight, std::string_view lang, char32_t cp);
    int remember(const std::string& path, int index, const std::string& family, int weight,
                 _FcCharSet* charset);

    // A configuration of our own rather than fontconfig's global one, so that it is released with the
    // library.
    _FcConfig* config_ = nullptr;
    bool ready_ = false;
    std::string startError_; // reported by the first call, on the caller's thread
    std::vector<FontFile> fonts_;
    std::map<std::string, int, std::less<>> primaries_;
    std::map<std::string, int, std::less<>> warmed_; // looked up by the worker, not yet reported
    std::map<std::tuple<std::string, Script, std::string>, int> fallbacks_;
    std::map<std::tuple<std::string, char32_t>, int> byCodePoint_;
    struct Face {
        _TTF_Font* ttf;
        int size; // the size it is set to
    };
    // By font, synthetic bold and size; a large file's one face is filed under size 0.
    std::map<std::tuple<int, bool, int>, Face> opened_;
    std::thread worker_; // last: started once everything above exists
};

} // namespace eng::text
