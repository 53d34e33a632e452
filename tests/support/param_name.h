// Readable names for table-driven cases: gtest allows only letters, digits and underscores.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace test {

// "3_Tap_sound_mp3" for case 3 described by "Tap sound.mp3"; the index keeps names unique.
inline std::string paramName(std::size_t index, std::string_view description) {
    std::string name = std::to_string(index) + "_";
    for (char c : description.substr(0, 40)) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) != 0;
        if (ok) {
            name += c;
        } else if (name.back() != '_') {
            name += '_';
        }
    }
    while (name.back() == '_')
        name.pop_back();
    return name;
}

} // namespace test
