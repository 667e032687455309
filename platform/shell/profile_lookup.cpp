/*
 * Answers one profile query by resolving the handle to its files and reading them in turn, user
 * profile first when there are two. An error from either file ends the call at once, even if names
 * were already gathered from the first.
 */
#include "shell/profile_lookup.h"

#include "shell/profile_registry.h"

namespace pm::shell {

uint32_t Lookup(HINI hini, const char* app, const char* key, Found* out) {
  ProfileTarget target;
  if (uint32_t error = ResolveProfile(hini, false, &target)) return error;
  for (const auto& file : {target.primary, target.secondary}) {
    if (!file) continue;
    uint32_t error = file->Read([&](const ProfileData& data) {
      if (!app) {
        out->kind = Found::Kind::kList;
        for (const ProfileApp& a : data.Apps()) out->list.Add(a.name);
        return;
      }
      const ProfileApp* a = data.FindApp(app);
      // A miss leaves `out` as it was, so the next file is tried and finding nothing still returns
      // 0.
      if (!a) return;
      if (!key) {
        out->kind = Found::Kind::kList;
        for (const ProfileKey& k : a->keys) out->list.Add(k.name);
        return;
      }
      if (const ProfileValue* v = a->Find(key)) {
        out->kind = Found::Kind::kValue;
        out->value = *v;
      }
    });
    if (error) return error;
    // A value is taken from the first profile that has it; lists gather every profile.
    if (out->kind == Found::Kind::kValue) break;
  }
  return 0;
}

}  // namespace pm::shell
