#pragma once
// StoreKey: a key of the settings store together with the one type it is always read and
// written with. Code names a key through its table entry (campaign_keys.h, sound_keys.h), never
// through a string of its own, so a misspelt key does not build and an int key cannot be read
// as a float. Absent keys read as zero, as the campaign expects.

#include <string_view>
#include <type_traits>

#include "engine/store/settings_store.h"

template <class T>
struct StoreKey {
  static_assert(std::is_same_v<T, int> || std::is_same_v<T, float>, "the store keeps ints and floats");
  std::string_view name;

  T read(const engine::SettingsStore& store) const {
    if constexpr (std::is_same_v<T, int>)
      return store.getInt(name);
    else
      return store.getFloat(name);
  }
  void write(engine::SettingsStore& store, T value) const {
    if constexpr (std::is_same_v<T, int>)
      store.setInt(name, value);
    else
      store.setFloat(name, value);
  }
  bool in(const engine::SettingsStore& store) const { return store.hasKey(name); }
  void erase(engine::SettingsStore& store) const { store.deleteKey(name); }
};
