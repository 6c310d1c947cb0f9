#pragma once
// The stored sound switches of the campaign's menus.

#include <array>

#include "utilities/store_key.h"

namespace sound_keys {

inline constexpr StoreKey<int> muted{"muted"};        // 1 while the mute switch is on
inline constexpr StoreKey<int> sound_on{"sound_on"};  // the slider cut to a whole number; the kit's button reads 1 as on
inline constexpr StoreKey<int> music_on{"music_on"};  // the kit's music switch
// The slider's own level (0..1), so a level below full comes back as the player left it.
inline constexpr StoreKey<float> sound_level{"sound_level"};

// Every switch, for a reset that erases the sound settings with a game's progress.
inline constexpr std::array<std::string_view, 4> kAll{muted.name, sound_on.name, music_on.name, sound_level.name};

}  // namespace sound_keys
