// The entities a channel carries, in the app's dependency order, and what
// the last-writer rule needs to know of each.
#pragma once

#include <array>
#include <string_view>

namespace server::sync {

struct EntityInfo {
  std::string_view name;
  /// The row carries "updated_at": a put must name it, and the newer one wins.
  bool has_updated_at;
};

inline constexpr std::array<EntityInfo, 15> kEntities{{
    {"list", true},
    {"project", true},
    {"tag", true},
    {"task", true},
    {"comment", true},
    {"task_list", false},
    {"task_tag", false},
    {"list_project", false},
    {"event", false},
    {"task_version", true},
    {"attachment", true},
    {"time_entry", true},
    {"template", true},
    {"smart_list", true},
    {"task_dependency", true},
}};

/// The entity of that name; null for any other.
inline const EntityInfo* entity_info(std::string_view name) {
  for (const auto& entity : kEntities) {
    if (entity.name == name) return &entity;
  }
  return nullptr;
}

}  // namespace server::sync
