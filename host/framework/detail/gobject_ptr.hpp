// Single-owner holder of a GObject reference.
#pragma once

#include <memory>

#include <glib-object.h>

namespace framework::detail {

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};

template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

/// Takes ownership of a full reference (sinking a floating one).
template <class T>
GObjectPtr<T> adopt(T* p) {
  if (p && g_object_is_floating(p)) g_object_ref_sink(p);
  return GObjectPtr<T>(p);
}

}  // namespace framework::detail
