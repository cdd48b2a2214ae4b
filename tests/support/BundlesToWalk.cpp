/*
 * Sets each source beside what a walk leaves of it: the backslash in an entry's name becomes a
 * folder, so "sub\\b" from x/y/B.BNDL lands in x/y/sub/b, and the last two sources leave nothing.
 */
#include "support/BundlesToWalk.h"

#include "writers/BundleWriter.h"

namespace testing_support {

BundlesToWalk BundlesEveryWalkTakes() {
  return {
      .Sources = {{"a.bndl", OneEntryBundle("a", "1")},
                  {"x/y/B.BNDL", OneEntryBundle("sub\\b", "2")},
                  {"dir.bndl/.bndl", OneEntryBundle("c", "3")},
                  {"a.bndl.bak", OneEntryBundle("no", "0")},
                  {"bad.bndl", MakeBundle({.Entries = {{"x", "1"}}, .Magic = "XXXX"})}},
      .Output = {
          {"a", "1"}, {"x/", ""}, {"x/y/", ""}, {"x/y/sub/", ""}, {"x/y/sub/b", "2"}, {"dir.bndl/", ""}, {"dir.bndl/c", "3"}}};
}

} // namespace testing_support
