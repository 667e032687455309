/*
 * Keeps a profile's applications and keys in vectors that preserve order, each beside a map from
 * name to position. Lookups go through the map into the vector, so every edit must leave the two
 * in step. The name list is separate: it gathers distinct names into one zero-separated buffer and
 * copies out as much as fits.
 */
#include "shell/profile_data.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace pm::shell {

std::string_view ProfileValue::Text() const {
  std::string_view all(bytes);
  return all.substr(0, all.find('\0'));
}

const ProfileValue* ProfileApp::Find(std::string_view key) const {
  auto it = index.find(key);
  return it == index.end() ? nullptr : &keys[it->second].value;
}

// The pointer leads into the vector, so a later Set or removal can leave it dangling.
const ProfileApp* ProfileData::FindApp(std::string_view app) const {
  auto it = index_.find(app);
  return it == index_.end() ? nullptr : &apps_[it->second];
}

const ProfileValue* ProfileData::Find(std::string_view app, std::string_view key) const {
  const ProfileApp* a = FindApp(app);
  return a ? a->Find(key) : nullptr;
}

bool ProfileData::Set(std::string_view app, std::string_view key, ProfileValue value) {
  auto it = index_.find(app);
  if (it == index_.end()) {
    // The size before the push is the new application's place, so this must come first.
    it = index_.emplace(std::string(app), apps_.size()).first;
    apps_.push_back(ProfileApp{std::string(app), {}, {}});
  }
  ProfileApp& a = apps_[it->second];
  auto k = a.index.find(key);
  if (k != a.index.end()) {
    ProfileValue& old = a.keys[k->second].value;
    // The comparison includes the binary flag, so the same bytes stored as the other kind count as
    // a change.
    if (old == value) return false;
    old = std::move(value);
    return true;
  }
  a.index.emplace(std::string(key), a.keys.size());
  a.keys.push_back(ProfileKey{std::string(key), std::move(value)});
  return true;
}

bool ProfileData::RemoveKey(std::string_view app, std::string_view key) {
  auto it = index_.find(app);
  if (it == index_.end()) return false;
  ProfileApp& a = apps_[it->second];
  auto k = a.index.find(key);
  if (k == a.index.end()) return false;
  // Dropping the last key drops the application, which may not exist without keys.
  if (a.keys.size() == 1) return RemoveApp(app);
  size_t place = k->second;
  a.keys.erase(a.keys.begin() + std::ptrdiff_t(place));
  a.index.erase(k);
  // Later keys moved down one: with place 1 removed, 2 becomes 1 and 0 stays.
  for (auto& [name, i] : a.index) {
    if (i > place) --i;
  }
  return true;
}

bool ProfileData::RemoveApp(std::string_view app) {
  auto it = index_.find(app);
  if (it == index_.end()) return false;
  apps_.erase(apps_.begin() + std::ptrdiff_t(it->second));
  Reindex();
  return true;
}

void ProfileData::Reindex() {
  index_.clear();
  for (size_t i = 0; i < apps_.size(); ++i) index_.emplace(apps_[i].name, i);
}

// Order counts here; the maps are skipped because they follow from the vectors.
bool ProfileData::operator==(const ProfileData& other) const {
  auto sameKeys = [](const ProfileApp& a, const ProfileApp& b) {
    return a.name == b.name &&
           std::equal(a.keys.begin(), a.keys.end(), b.keys.begin(), b.keys.end(),
                      [](const ProfileKey& x, const ProfileKey& y) {
                        return x.name == y.name && x.value == y.value;
                      });
  };
  return std::equal(apps_.begin(), apps_.end(), other.apps_.begin(), other.apps_.end(), sameKeys);
}

void NameList::Add(std::string_view name) {
  if (!seen_.emplace(name).second) return;
  bytes_.append(name);
  bytes_.push_back('\0');
}

size_t NameList::CopyTo(char* out, size_t capacity) const {
  if (capacity == 0) return 0;
  // Only whole names are copied, so that a cut list is still a list.
  size_t whole = 0;
  while (whole < bytes_.size()) {
    size_t end = bytes_.find('\0', whole) + 1;
    // Room is kept for the final zero: "ab" and "cde" with capacity 5 copy only "ab", and 4 is
    // returned.
    if (end + 1 > capacity) break;
    whole = end;
  }
  std::memcpy(out, bytes_.data(), whole);
  out[whole] = '\0';
  return whole + 1;
}

}  // namespace pm::shell
