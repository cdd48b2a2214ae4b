#pragma once

#include "support/FileTree.h"

namespace testing_support {

// A source tree that a batch walk of tobrel takes the same way on every
// system: a bundle at the top, one two folders down whose extension is upper
// case and whose entry makes a folder of its own, one named ".bndl" in a
// folder whose own name ends in ".bndl", a bundle under another extension,
// which the walk passes over, and a file with the extension that is no
// bundle, which fails.
struct BundlesToWalk {
  Tree Sources; // below the source folder
  Tree Output;  // what the walk writes below the output folder
};
BundlesToWalk BundlesEveryWalkTakes();

} // namespace testing_support
