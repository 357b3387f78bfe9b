// One row-level change as a client pushes it.
#include "server/sync/change.hpp"

#include <cstdio>
#include <utility>

#include "server/sync/entities.hpp"

namespace server::sync {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, so that the leap day falls at the end; January and February
  // belong to the year before.
  y -= m <= 2;
  // An era is 400 years, or 146097 days. Taking off 399 first makes the division round down for
  // negative years, which January of year 0000 already reaches.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year, from 0. For 1970-01-01 the month index is 10, giving 306; with
  // era 4 and year 369 of it the sum is 719468, which the last line brings to 0.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `m` must be 1 to 12, as it indexes the table; utc_millis checks the month before it calls this.
unsigned days_in_month(int y, unsigned m) {
  constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Reads exactly `width` ASCII digits at `at`; -1 when they are not all digits.
int digits(std::string_view text, std::size_t at, std::size_t width) {
  // Lets callers ask for positions past the end of a short text and get -1 instead of a read out
  // of range.
  if (at + width > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + width; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool separator_at(std::string_view text, std::size_t at, char c) {
  return at < text.size() && text[at] == c;
}

// The zone suffix at `at` ("Z", "+hh", "+hhmm" or "+hh:mm") as minutes east
// of UTC; empty when malformed or not the end of the text.
std::optional<int> zone_minutes(std::string_view text, std::size_t at) {
  // substr throws when `at` is beyond the size. time_of_day returns a position no further than the
  // end, where the rest is empty and the zone is refused.
  if (text.substr(at) == "Z") return 0;
  if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
  const auto rest = text.size() - at - 1;
  const int hours = digits(text, at + 1, 2);
  int minutes = 0;
  // The length left after the sign selects the form, which also refuses trailing text: "+0530x"
  // leaves 5 but has no colon in its place.
  if (rest == 4)
    minutes = digits(text, at + 3, 2);
  else if (rest == 5 && text[at + 3] == ':')
    minutes = digits(text, at + 4, 2);
  else if (rest != 2)
    return std::nullopt;
  if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return std::nullopt;
  // East is positive, so "-05:30" gives -330.
  return (text[at] == '-' ? -1 : 1) * (hours * 60 + minutes);
}

// "hh:mm[:ss[.fraction]]" at 11 as milliseconds of the day, and where it ends.
std::optional<std::pair<std::int64_t, std::size_t>> time_of_day(std::string_view text) {
  const int h = digits(text, 11, 2), mi = digits(text, 14, 2);
  if (!separator_at(text, 13, ':') || h < 0 || h > 23 || mi < 0 || mi > 59) return std::nullopt;
  std::size_t at = 16;
  int s = 0, millis = 0;
  // Seconds may be left out, and a fraction is read only after seconds. Without them `at` stays
  // just behind "hh:mm", where the zone must begin.
  if (separator_at(text, at, ':')) {
    s = digits(text, at + 1, 2);
    if (s < 0 || s > 59) return std::nullopt;
    at += 3;
    if (separator_at(text, at, '.')) {
      // Any number of fraction digits; the first three count, the rest are cut.
      std::size_t n = 0;
      for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++n) {
        if (n < 3) millis = millis * 10 + (text[at] - '0');
      }
      if (n == 0) return std::nullopt;
      // Pads a short fraction to milliseconds: ".5" has read 5 and becomes 500, while ".1239"
      // stopped at 123.
      for (; n < 3; ++n) millis *= 10;
    }
  }
  return std::pair{((h * 60 + mi) * 60 + s) * std::int64_t{1000} + millis, at};
}

// "YYYY-MM-DDThh:mm:ss.mmmZ" of epoch milliseconds; empty outside years 0000-9999.
std::optional<std::string> utc_text(std::int64_t ms) {
  constexpr std::int64_t kDay = 86'400'000;
  // Rounds down, so that times before 1970 keep a positive time of day: -1 ms is day -1 with
  // 86399999 ms, the last millisecond of 1969.
  const std::int64_t days = (ms >= 0 ? ms : ms - kDay + 1) / kDay;
  const std::int64_t of_day = ms - days * kDay;
  // Civil date of a day number (Howard Hinnant's algorithm).
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last day of an era, 146096, becomes 145999
  // and so stays in year 399 instead of spilling into 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // Month index 0 is March, so 10 and 11 are January and February, which the next line moves to
  // the following calendar year.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
  // A zone can push a valid date out of range: 0000-01-01T00:00+01:00 falls in year -1. Keeping to
  // four digits keeps the texts comparable.
  if (y < 0 || y > 9999) return std::nullopt;
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(y), m, d,
                static_cast<int>(of_day / 3'600'000), static_cast<int>(of_day / 60'000 % 60),
                static_cast<int>(of_day / 1000 % 60), static_cast<int>(of_day % 1000));
  return out;
}

}  // namespace

// Brings an instant in any accepted zone to one fixed-width UTC form, so that later comparisons
// can be made on the text. "2024-03-01T01:30+02:00" becomes "2024-02-29T23:30:00.000Z": the offset
// is subtracted because zones to the east are ahead.
std::optional<std::string> utc_millis(std::string_view text) {
  const int y = digits(text, 0, 4), mo = digits(text, 5, 2), d = digits(text, 8, 2);
  if (!separator_at(text, 4, '-') || !separator_at(text, 7, '-') || !separator_at(text, 10, 'T'))
    return std::nullopt;
  // The month is tested before days_in_month is called with it. Missing digits are -1 and fail the
  // same tests.
  if (y < 0 || mo < 1 || mo > 12 || d < 1 || d > static_cast<int>(days_in_month(y, mo)))
    return std::nullopt;
  const auto time = time_of_day(text);
  if (!time) return std::nullopt;
  const auto zone = zone_minutes(text, time->second);
  if (!zone) return std::nullopt;
  return utc_text(days_from_civil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) *
                      86'400'000 +
                  time->first - *zone * 60'000);
}

// Compares times as text, which is right only when both are in the form utc_millis gives. An empty
// time sorts before any other and loses to it. Equal times are settled by the greater origin, so
// the order of arrival doesn't matter; a full tie also wins, so sending the same change again is
// accepted.
bool incoming_wins(const Version& current, const Version& incoming) {
  if (incoming.updated_at != current.updated_at) return incoming.updated_at > current.updated_at;
  return incoming.origin >= current.origin;
}

namespace {

std::optional<std::string> non_empty_text(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    return std::nullopt;
  return it->get<std::string>();
}

// The row's own "updated_at", normalised in place; false when it is there
// (not null) but not an instant.
bool normalise_row_time(nlohmann::json& data) {
  const auto it = data.find("updated_at");
  // A row without a time of its own passes and is left as it is.
  if (it == data.end() || it->is_null()) return true;
  if (!it->is_string()) return false;
  const auto normal = utc_millis(it->get_ref<const std::string&>());
  if (!normal) return false;
  *it = *normal;
  return true;
}

}  // namespace

// Checks the fields in a fixed order and returns the first fault with the field it concerns; a
// Change is returned only when all the checks have passed.
std::variant<Change, ChangeFault> read_change(const nlohmann::json& value) {
  if (!value.is_object()) return ChangeFault{"", "a change is an object"};
  Change change;
  const auto entity = non_empty_text(value, "entity");
  // A missing entity and an unknown one both end as null and get the same fault. Past that check
  // `info` can be used without another test.
  const EntityInfo* info = entity ? entity_info(*entity) : nullptr;
  if (!info) return ChangeFault{"entity", "not a synced entity"};
  change.entity = *entity;
  const auto id = non_empty_text(value, "id");
  if (!id) return ChangeFault{"id", "an id is a non-empty text"};
  change.id = *id;
  const auto origin = non_empty_text(value, "origin");
  if (!origin) return ChangeFault{"origin", "an origin is a non-empty text"};
  change.origin = *origin;
  const auto op = value.find("op");
  // A value that isn't a text is unequal to both words, so it needs no type check of its own.
  if (op == value.end() || (*op != "put" && *op != "delete"))
    return ChangeFault{"op", "op is put or delete"};
  change.is_put = *op == "put";
  const auto data = value.find("data");
  if (change.is_put && (data == value.end() || !data->is_object()))
    return ChangeFault{"data", "a put carries the row"};
  // The null has to be written out; a delete that leaves "data" out is refused.
  if (!change.is_put && (data == value.end() || !data->is_null()))
    return ChangeFault{"data", "a delete carries null"};
  // Copied first, since the time is normalised in place and `value` is const.
  change.data = *data;
  if (change.is_put && !normalise_row_time(change.data))
    return ChangeFault{"data.updated_at", "not an ISO instant"};
  const auto updated = value.find("updatedAt");
  if (updated == value.end() || !updated->is_string())
    return ChangeFault{"updatedAt", "updatedAt is a text"};
  const auto& text = updated->get_ref<const std::string&>();
  // An empty text means no time is known. It is accepted for a delete, and for a put of an entity
  // whose rows have no updated_at; change.updated_at is then not set here.
  if (!text.empty()) {
    const auto normal = utc_millis(text);
    if (!normal) return ChangeFault{"updatedAt", "not an ISO instant"};
    change.updated_at = *normal;
  } else if (change.is_put && info->has_updated_at) {
    return ChangeFault{"updatedAt", "a put of " + change.entity + " carries its updated_at"};
  }
  return change;
}

}  // namespace server::sync
