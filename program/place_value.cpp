#include "place_value.h"

#include <cctype>
#include <climits>
#include <limits>

namespace zoravent {
namespace {

// One field, from `p` up to the next comma or the end; returns where the field ended.
PCSZ ReadField(PCSZ p, LONG* value) {
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long v = 0;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p)
    if (v <= LLONG_MAX / 10) v = v * 10 + (*p - '0');
  if (negative) v = -v;
  constexpr long long kMax = std::numeric_limits<LONG>::max();
  constexpr long long kMin = std::numeric_limits<LONG>::min();
  *value = LONG(v > kMax ? kMax : v < kMin ? kMin : v);
  while (*p && *p != ',') ++p;
  return p;
}

}  // namespace

Place LocParse(PCSZ text) {
  Place place;
  LONG* fields[] = {&place.x, &place.y, &place.cx, &place.cy};
  if (!text) return place;
  PCSZ p = text;
  for (LONG* field : fields) {
    if (!*p) break;
    p = ReadField(p, field);
    if (*p != ',') break;
    ++p;
  }
  return place;
}

Place UsablePlace(const Place& stored, const Place& fallback, LONG cxScreen, LONG cyScreen,
                  LONG titleHeight) {
  Place place = stored;
  LONG minimum = titleHeight > 0 ? titleHeight : 1;
  if (place.cx < 2 * minimum) place.cx = fallback.cx;
  if (place.cy < minimum) place.cy = fallback.cy;
  // The title bar is the dialog's top strip; where none of it is on the screen the user can
  // neither see the dialog nor drag it back.
  long long left = place.x, right = left + place.cx;
  long long top = (long long)place.y + place.cy, titleBottom = top - minimum;
  bool reachable = right > 0 && left < cxScreen && top > 0 && titleBottom < cyScreen;
  if (!reachable) {
    place.x = LONG(fallback.x + ((long long)fallback.cx - place.cx) / 2);
    place.y = LONG(fallback.y + ((long long)fallback.cy - place.cy) / 2);
  }
  return place;
}

}  // namespace zoravent
