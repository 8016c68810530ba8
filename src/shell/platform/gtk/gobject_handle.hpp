#pragma once

#include "release_with.hpp"

#include <glib-object.h>

#include <memory>

namespace glyphlens::gtk {

// An owned reference to a GObject, released with g_object_unref.
template <typename T>
using GObjectRef = std::unique_ptr<T, ReleaseWith<g_object_unref>>;

using GBytesRef = std::unique_ptr<GBytes, ReleaseWith<g_bytes_unref>>;
using GErrorRef = std::unique_ptr<GError, ReleaseWith<g_error_free>>;

}  // namespace glyphlens::gtk
