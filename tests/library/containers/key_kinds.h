// The key types of the list and the tree as the tests model them: a C++ value type whose own
// order is the one the key type stands for, the bytes of the key buffer a caller hands in for a
// value, and values drawn from a small domain so that equal keys occur often.
#pragma once

#include <gtest/gtest.h>
#include <vimb/vimb.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vimb::test {

template <typename T>
T Pick(std::mt19937& rng, const std::vector<T>& domain) {
  return domain[std::uniform_int_distribution<size_t>(0, domain.size() - 1)(rng)];
}

template <typename T>
std::vector<uint8_t> BytesOf(const T& value, size_t size) {
  std::vector<uint8_t> key(size, 0);
  std::memcpy(key.data(), &value, sizeof value);
  return key;
}

// Six bytes, of which only the first four are the key: the rest differ from key to key and
// must not count.
struct LongKeys {
  using Value = int32_t;
  static constexpr const char* kName = "LONG";
  static constexpr BYTE kType = LIST_KEY_LONG;
  static constexpr USHORT kSize = 6;
  static Value Random(std::mt19937& rng) {
    return std::uniform_int_distribution<int32_t>(-60, 60)(rng) * 35791394;
  }
  static std::vector<uint8_t> Encode(Value v, std::mt19937& rng) {
    std::vector<uint8_t> key = BytesOf(v, kSize);
    key[4] = uint8_t(rng());
    key[5] = uint8_t(rng());
    return key;
  }
};

struct BytesKeys {
  using Value = std::array<uint8_t, 3>;
  static constexpr const char* kName = "BYTES";
  static constexpr BYTE kType = LIST_KEY_BYTES;
  static constexpr USHORT kSize = 3;
  static Value Random(std::mt19937& rng) {
    static const std::vector<uint8_t> bytes = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    return {Pick(rng, bytes), Pick(rng, bytes), Pick(rng, bytes)};
  }
  static std::vector<uint8_t> Encode(const Value& v, std::mt19937&) { return {v.begin(), v.end()}; }
};

// Strings are handed in in buffers of their own length, so that a key read past its NUL shows.
struct StringKeys {
  using Value = std::string;
  static constexpr const char* kName = "STRING";
  static constexpr BYTE kType = LIST_KEY_STRING;
  static constexpr USHORT kSize = 6;
  static Value Random(std::mt19937& rng) {
    static const std::vector<char> letters = {'a', 'b', '\x7F', '\xE9'};
    std::string s(std::uniform_int_distribution<size_t>(0, kSize - 1)(rng), 'a');
    for (char& c : s) c = Pick(rng, letters);
    if (s.size() > 2 && (rng() & 1)) s.resize(2);  // more prefixes of one another
    return s;
  }
  static std::vector<uint8_t> Encode(const Value& v, std::mt19937&) {
    std::vector<uint8_t> key(v.begin(), v.end());
    key.push_back(0);
    return key;
  }
};

// Multiples of a step from Low to High: values far apart, negative ones or ones with the top
// bit set among them.
template <typename T, BYTE Type, int Low, int High, int Step>
struct IntegerKeys {
  using Value = T;
  static constexpr BYTE kType = Type;
  static constexpr USHORT kSize = sizeof(T);
  static Value Random(std::mt19937& rng) {
    return Value(T(std::uniform_int_distribution<int>(Low, High)(rng)) * T(Step));
  }
  static std::vector<uint8_t> Encode(Value v, std::mt19937&) { return BytesOf(v, kSize); }
};

struct ShortKeys : IntegerKeys<int16_t, LIST_KEY_SHORT, -60, 60, 541> {
  static constexpr const char* kName = "SHORT";
};
struct UlongKeys : IntegerKeys<uint32_t, LIST_KEY_ULONG, 0, 120, 35791394> {
  static constexpr const char* kName = "ULONG";
};
struct UshortKeys : IntegerKeys<uint16_t, LIST_KEY_USHORT, 0, 120, 541> {
  static constexpr const char* kName = "USHORT";
};

// 0.0 and -0.0 are one key; the infinities order at the ends.
template <BYTE Type>
struct FloatKeysOfType {
  using Value = float;
  static constexpr const char* kName = Type == LIST_KEY_FLOAT ? "FLOAT" : "OTHER";
  static constexpr BYTE kType = Type;
  static constexpr USHORT kSize = 4;
  static Value Random(std::mt19937& rng) {
    static const std::vector<float> specials = {0.0f,
                                                -0.0f,
                                                std::numeric_limits<float>::infinity(),
                                                -std::numeric_limits<float>::infinity(),
                                                std::numeric_limits<float>::denorm_min(),
                                                -1e30f};
    if (rng() % 4 == 0) return Pick(rng, specials);
    return float(std::uniform_int_distribution<int>(-200, 200)(rng)) / 8.0f;
  }
  static std::vector<uint8_t> Encode(Value v, std::mt19937&) { return BytesOf(v, kSize); }
};
using FloatKeys = FloatKeysOfType<LIST_KEY_FLOAT>;
using OtherKeys = FloatKeysOfType<9>;

// Every key type, for typed tests, named by the key type.
using AllKeyKinds = ::testing::Types<LongKeys, BytesKeys, StringKeys, ShortKeys, UlongKeys,
                                     UshortKeys, FloatKeys, OtherKeys>;
struct KeyKindName {
  template <typename Kind>
  static std::string GetName(int) {
    return Kind::kName;
  }
};

}  // namespace vimb::test
