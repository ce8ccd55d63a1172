// The runtime functions that release, pack and unpack the keys or values of
// a GLib hash table. Only UTF-8 strings, raw pointers and GValues are
// supported.
#pragma once

#include <string>

#include "gir/basic_types.h"
#include "util/show.h"

namespace corvane::marshal {

struct HashTableElementOps {
  std::string destroy;  // a Haskell Maybe expression: "Nothing" or "(Just f)"
  std::string pack;
  std::string unpack;
  bool operator==(const HashTableElementOps&) const = default;
};

// Throws CGErrorNotImplemented "GHashTable element of type ... unsupported."
// for every other element type.
HashTableElementOps hashTableElementOps(const gir::Type& t);

util::Show toShow(const HashTableElementOps& o);

}  // namespace corvane::marshal
