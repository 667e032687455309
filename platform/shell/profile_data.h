// The contents of one profile in memory: applications in the order they were first written,
// each with its keys in order, each key holding a string or binary data. An application exists
// only while it has a key. Pure data: it knows nothing of files, handles or locks.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pm::shell {

struct ProfileValue {
  std::string bytes;    // a string without its terminating zero, or the binary data
  bool binary = false;  // written as data rather than as a string

  // What a data query gives: a string ends with its zero, as PM stores it.
  size_t DataSize() const { return bytes.size() + (binary ? 0 : 1); }
  // The value read as a string: up to its first zero byte, if it has one.
  std::string_view Text() const;

  bool operator==(const ProfileValue&) const = default;
};

struct ProfileKey {
  std::string name;
  ProfileValue value;
};

struct ProfileApp {
  std::string name;
  std::vector<ProfileKey> keys;
  std::map<std::string, size_t, std::less<>> index;  // key name to its place in `keys`

  const ProfileValue* Find(std::string_view key) const;
};

class ProfileData {
 public:
  const ProfileApp* FindApp(std::string_view app) const;
  const ProfileValue* Find(std::string_view app, std::string_view key) const;
  const std::vector<ProfileApp>& Apps() const { return apps_; }
  bool Empty() const { return apps_.empty(); }

  // Each answers whether the profile changed.
  bool Set(std::string_view app, std::string_view key, ProfileValue value);
  bool RemoveKey(std::string_view app, std::string_view key);
  bool RemoveApp(std::string_view app);

  bool operator==(const ProfileData& other) const;

 private:
  void Reindex();

  std::vector<ProfileApp> apps_;
  std::map<std::string, size_t, std::less<>> index_;  // application name to its place
};

// A name list as the queries with a null application or key give it: every name followed by a
// zero byte, and one more zero at the end. A name is listed once, however often it is added.
class NameList {
 public:
  void Add(std::string_view name);
  // The bytes of the whole list, final zero included.
  size_t Size() const { return bytes_.size() + 1; }
  // Copies the whole names that fit into `out` with the final zero; answers the bytes written
  // (0 only when `capacity` is 0).
  size_t CopyTo(char* out, size_t capacity) const;

 private:
  std::string bytes_;
  std::set<std::string, std::less<>> seen_;
};

}  // namespace pm::shell
